// DXF files written by ezdxf, another DXF implementation (fixtures/make_ezdxf_fixtures.py), read to
// the entities their script describes.
#include "geometry/dxf/CFormat.h"
#include "geometry/model/CObject3D.h"
#include "geometry/model/MemoryModelReader.h"
#include "geometry/model/testing/EntityView.h"

#include <gtest/gtest.h>

#include <numbers>

namespace Geometry::DXF {
namespace {

using Model::test::EntityView;
using Model::test::expectEntities;
using Model::test::Vec;
using Model::test::viewAll;

using std::numbers::pi;
// The words have the reader's form, 0x0F over RGB, so they compare directly with the colours it
// looks up for a layer or an index.
constexpr unsigned kRed = 0x0FFF0000, kGreen = 0x0F00FF00, kBlue = 0x0F0000FF, kWhiteColour = 0x0FFFFFFF,
                   kMagenta = 0x0FFF00FF;
const Vec kAxisZ{0, 0, 1}, kAxisY{0, 1, 0};

std::vector<EntityView> readFixture(const char* name) {
    // TVX_SOURCE_ROOT has to be a string literal for this concatenation to compile. It makes the
    // fixture path independent of the working directory.
    const std::string path = std::string(TVX_SOURCE_ROOT "/geometry/dxf/tests/fixtures/") + name;
    std::string bytes;
    // The path is widened byte by byte, which suits ASCII names. A failed read is reported with
    // the path but does not stop here.
    EXPECT_TRUE(Model::ReadWholeFile(std::u16string(path.begin(), path.end()).c_str(), bytes)) << path;
    Model::CObject3D object(u"ezdxf");
    // Nothing catches a DxfError here, so a refused fixture fails the calling test through the
    // exception.
    CFormat().ReadBytes(bytes, object);
    return viewAll(object);
}

// Start, sweep and samples are not parameters, as only arcs and splines need them; the tests set
// them on the returned view.
EntityView entity(int type, const char* layer, const char* group, const char* name, unsigned colour,
                  Vec first, Vec second = {}, double size = 0, Vec axis = kAxisZ, double angle = 0) {
    EntityView v;
    v.type = type, v.layer = layer, v.group = group, v.name = name, v.colour = colour;
    v.first = first, v.second = second, v.size = size, v.axis = axis, v.angle = angle;
    return v;
}

EntityView line(const char* layer, const char* group, unsigned colour, Vec from, Vec to, Vec axis = kAxisZ,
                double angle = 0) {
    return entity(2, layer, group, "Line", colour, from, to, 0, axis, angle);
}

// Entities are expected in the order of the list. The second line is blue on layer RED, so a
// colour of its own overrides that of the layer.
TEST(DxfEzdxf, R12Drawing) {
    EntityView arc = entity(6, "GREEN", "", "Arc", kGreen, {0, 0, 0}, {}, 3);
    // The arc runs across 0 degrees, from 350 to 10, hence a sweep of 20 degrees and not -340.
    arc.start = 350 * pi / 180, arc.sweep = 20 * pi / 180;
    EntityView text = entity(5, "RED", "", "Hello", kRed, {1, 1, 0}, {}, 2.5, kAxisZ, pi / 2);
    // Faces count from 00000 and polylines from 00001, each kind with its own counter. The first
    // polyline returns to its start and is closed; the second is open and changes height from
    // vertex to vertex. The tolerance covers the rounding of angles converted from degrees.
    expectEntities(readFixture("ezdxf_r12.dxf"),
                   {
                       line("RED", "", kRed, {1, 2, 3}, {4, 5, 6}),
                       line("RED", "", kBlue, {0, 0, 0}, {10, 0, 0}),
                       entity(3, "GREEN", "", "Circle", kGreen, {5, 5, 0}, {}, 2.5),
                       arc,
                       entity(3, "0", "", "Circle", kWhiteColour, {7, 8, 9}, {}, 5), // layer 0 is white
                       text,
                       // The fourth corner repeats the third: a triangle.
                       line("GREEN", "3DFACE_00000", kGreen, {0, 0, 0}, {1, 0, 0}),
                       line("GREEN", "3DFACE_00000", kGreen, {1, 0, 0}, {1, 1, 0}),
                       line("GREEN", "3DFACE_00000", kGreen, {1, 1, 0}, {0, 0, 0}),
                       line("GREEN", "POLYLINE_00001", kGreen, {0, 0, 0}, {2, 0, 0}),
                       line("GREEN", "POLYLINE_00001", kGreen, {2, 0, 0}, {2, 1, 0}),
                       line("GREEN", "POLYLINE_00001", kGreen, {2, 1, 0}, {0, 0, 0}),
                       line("RED", "POLYLINE_00002", kRed, {0, 0, 1}, {1, 0, 2}),
                       line("RED", "POLYLINE_00002", kRed, {1, 0, 2}, {1, 1, 3}),
                   },
                   1e-12);
}

TEST(DxfEzdxf, R2000Drawing) {
    // The literal is split because a hexadecimal escape takes every hex digit that follows, so an
    // e directly after \x9F would become part of the number.
    const char* strasse = "Stra\xC3\x9F"
                          "e"; // Windows-1252 in the file
    // Extrusion (0, 0, -1) turns object coordinates by a half turn about y: (x, y, z) -> (-x, y, -z).
    EntityView spline = entity(7, strasse, "SPLINE_00001", "Spline", kMagenta, {});
    // The clamped cubic through (0, 0), (1, 2), (2, 2), (3, 0) at u = i / 8: its Bernstein sums.
    for (int i = 0; i <= 8; ++i) {
        // The weights of the inner points are 3uv² and 3u²v, and that of the last is u³.
        const double u = i / 8.0, v = 1 - u;
        // For x the points contribute 1, 2 and 3 times their weights, for y 2, 2 and 0. At u = 1/2
        // this is 0.375 + 0.75 + 0.375 = 1.5 and 0.75 + 0.75 = 1.5.
        spline.samples.push_back(
            {3 * u * v * v + 6 * u * u * v + 3 * u * u * u, 6 * u * v * v + 6 * u * u * v, 0});
    }
    // The three entities with axis y differ on purpose: the polyline and the circle have their
    // coordinates mirrored in x, while the line keeps its own and takes over only the orientation.
    // The final line shows that reading resumes properly after the skipped entities.
    expectEntities(readFixture("ezdxf_r2000.dxf"),
                   {
                       line(strasse, "LWPOLYLINE_00001", kMagenta, {0, 0, 0}, {4, 0, 0}),
                       line(strasse, "LWPOLYLINE_00001", kMagenta, {4, 0, 0}, {4, 2, 0}),
                       line(strasse, "LWPOLYLINE_00001", kMagenta, {4, 2, 0}, {0, 2, 0}),
                       line(strasse, "LWPOLYLINE_00001", kMagenta, {0, 2, 0}, {0, 0, 0}),
                       line("0", "LWPOLYLINE_00002", kWhiteColour, {-1, 1, 0}, {-2, 2, 0}, kAxisY, pi),
                       entity(3, "0", "", "Circle", kWhiteColour, {-5, 0, 0}, {}, 1, kAxisY, pi),
                       line("0", "", kWhiteColour, {1, 2, 3}, {4, 5, 6}, kAxisY, pi), // world coordinates
                       entity(5, "0", "", "Caf\xC3\xA9", kWhiteColour, {1, 2, 0}, {}, 1.5),
                       spline,
                       // The ellipse, the text block, the block and its reference are passed over.
                       line("0", "", kWhiteColour, {9, 9, 9}, {8, 8, 8}),
                   },
                   1e-12);
}

} // namespace
} // namespace Geometry::DXF

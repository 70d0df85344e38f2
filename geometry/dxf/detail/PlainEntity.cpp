#include "geometry/dxf/detail/PlainEntity.h"
#include "geometry/dxf/detail/EntityStyle.h"
#include "geometry/dxf/detail/NumberedName.h"

#include "geometry/dxf/ObjectCoordinates.h"
#include "geometry/math/CVector3D.h"
#include "geometry/text/NumberText.h"
#include "platform/win32/TextConversion.h"

#include <numbers>

namespace Geometry::DXF::detail {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kPointRadius = 5.0; // a POINT is drawn as a circle of 5 drawing units
constexpr double kSameCorner = 1e-9; // a fourth corner nearer the third closes a triangle

// The groups of one entity. Each kind reads the ones it knows of; coordinates, lengths and angles
// not given are 0, the extrusion (0, 0, 1).
struct PlainFields {
    CVector3D points[4];                // 10/20/30 .. 13/23/33: start, end, centre, insertion, corners
    bool fourthCorner = false;          // a group 13 was read
    double length = 0.0;                // 40: radius or text height
    double angle = 0.0;                 // 50: start angle or text rotation, degrees
    double endAngle = 0.0;              // 51: end angle, degrees
    std::string_view text;              // 1
    CVector3D extrusion{0.0, 0.0, 1.0}; // 210, 220, 230

    void take(const Group& group) {
        const int code = group.code;
        if (code >= 10 && code <= 33 && code % 10 <= 3) {
            CVector3D& p = points[code % 10];
            (code < 20 ? p.x : code < 30 ? p.y : p.z) = Text::leadingDouble(group.value);
            fourthCorner = fourthCorner || code == 13;
        } else if (code == 40) {
            length = Text::leadingDouble(group.value);
        } else if (code == 50) {
            angle = Text::leadingDouble(group.value);
        } else if (code == 51) {
            endAngle = Text::leadingDouble(group.value);
        } else if (code == 1) {
            text = group.value;
        } else if (code == 210) {
            extrusion.x = Text::leadingDouble(group.value);
        } else if (code == 220) {
            extrusion.y = Text::leadingDouble(group.value);
        } else if (code == 230) {
            extrusion.z = Text::leadingDouble(group.value);
        }
    }
};

const double* data(const CVector3D& v, double (&out)[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    return out;
}

// 3DFACE: lines round the corners, closing over the fourth corner only when a group 13 gave one
// that differs from the third.
void addFace(const EntityContext& context, const PlainFields& f, const std::u16string& layer,
             unsigned colour) {
    const std::u16string group = numberedName("3DFACE", context.counters.faces++);
    const bool quadrilateral = f.fourthCorner && (f.points[2] + -f.points[3]).Length() >= kSameCorner;
    const int corners = quadrilateral ? 4 : 3;
    for (int i = 0; i < corners; ++i) {
        double from[3], to[3];
        context.object.AddLine(layer.c_str(), group.c_str(), u"Line", data(f.points[i], from),
                               data(f.points[(i + 1) % corners], to), nullptr, 0.0, colour);
    }
}

} // namespace

Group readPlainEntity(PlainKind kind, const EntityContext& context) {
    static constexpr const char* kNames[] = {"LINE", "CIRCLE", "ARC", "POINT", "TEXT", "3DFACE"};
    const char* name = kNames[static_cast<int>(kind)];
    EntityStyle style(context.layers);
    PlainFields f;
    Group group = context.next(name);
    for (; group.code != 0; group = context.next(name)) {
        if (!style.take(group)) {
            f.take(group);
        }
    }

    const std::u16string layer = style.layer();
    const unsigned colour = style.colour();
    const ObjectCoordinates ocs(f.extrusion);
    double axis[3], first[3], second[3];
    data(ocs.axis(), axis);
    switch (kind) {
    case PlainKind::line:
        // LINE points are world coordinates; only the orientation follows the extrusion.
        context.object.AddLine(layer.c_str(), nullptr, u"Line", data(f.points[0], first),
                               data(f.points[1], second), axis, ocs.angle(), colour);
        break;
    case PlainKind::circle:
        context.object.AddCircle(layer.c_str(), nullptr, u"Circle", data(ocs.toWorld(f.points[0]), first),
                                 axis, ocs.angle(), f.length, colour);
        break;
    case PlainKind::arc: {
        const double start = f.angle / 180.0 * kPi;
        const double end = f.endAngle / 180.0 * kPi;
        const double sweep = end - start < 0.0 ? end - start + 2.0 * kPi : end - start;
        context.object.AddArc(layer.c_str(), nullptr, u"Arc", data(ocs.toWorld(f.points[0]), first), axis,
                              ocs.angle(), f.length, start, sweep, colour);
        break;
    }
    case PlainKind::point:
        // POINT positions are world coordinates, as LINE points; the circle lies in the extrusion's plane.
        context.object.AddCircle(layer.c_str(), nullptr, u"Circle", data(f.points[0], first), axis,
                                 ocs.angle(), kPointRadius, colour);
        break;
    case PlainKind::text: {
        // The text keeps the extrusion itself as its axis and its rotation as the angle.
        const std::u16string text = tvx::Cp1252ToUtf16(f.text);
        context.object.AddString(layer.c_str(), nullptr, text.c_str(), data(ocs.toWorld(f.points[0]), first),
                                 data(f.extrusion, second), f.angle * kPi / 180.0, f.length, colour);
        break;
    }
    case PlainKind::face:
        addFace(context, f, layer, colour);
        break;
    }
    return group;
}

} // namespace Geometry::DXF::detail

/*
 * Walks the directory's slots and hands each entity of a supported type to its add function, which
 * makes the model entities. Each add function first has commonOf() gather layer, name, colour and
 * transformation, then reads its geometry from the entity's numbered parameters and moves the
 * points by the transformation. Colour and transformation entities are not converted themselves;
 * they are looked up through the directory when an entity points to them. Strings and coordinates
 * reach the model as pointers to locals of the add function, which therefore have to live until
 * the call returns.
 */
#include "geometry/iges/detail/IgesConversion.h"

#include "geometry/iges/detail/IgesTransformation.h"
#include "geometry/math/CRotation3D.h"
#include "platform/win32/TextConversion.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace Geometry::IGS::detail {

namespace {

constexpr unsigned kFullIntensity = 0x0F000000;
constexpr double kSignTolerance = 1e-9;

// The colours the IGES standard gives colour numbers 1 to 8 (black, red, green, blue, yellow,
// magenta, cyan, white), 0x00RRGGBB.
constexpr unsigned kStandardColours[8] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                          0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// Seven hex digits, so it already holds the bits of kFullIntensity; colourOf() returns it
// unchanged, the same result as for colour number 8.
constexpr unsigned kOtherColour = 0xFFFFFFF;

// floor(percent * 2.5) mod 256, so that 100 % gives 250.
unsigned colourByte(double percent) {
    // 50 % gives 125; 120 % gives 300 and wraps to 44; -10 % gives -25 and wraps to 231.
    const double scaled = std::floor(percent * 2.5);
    // Infinity or not-a-number has no remainder that could be converted to unsigned.
    if (!std::isfinite(scaled)) {
        return 0;
    }
    double byte = std::fmod(scaled, 256.0);
    if (byte < 0) {
        byte += 256.0;
    }
    return static_cast<unsigned>(byte);
}

// A colour definition entity (314): red, green and blue in percent.
unsigned definedColour(const CEntity& colour) {
    // The type number and three components make four values; with fewer the colour is white.
    if (colour.values.size() < 4) {
        return 0xFFFFFF;
    }
    return colourByte(colour.value(1)) << 16 | colourByte(colour.value(2)) << 8 | colourByte(colour.value(3));
}

// Colour number 0, numbers above 8 and pointers that name no 314 entity all end as kOtherColour.
// The pointer is widened before it is negated, since the smallest int has no positive counterpart.
unsigned colourOf(const CEntity& e, const IgesDirectory& directory) {
    unsigned rgb = kOtherColour;
    if (e.colour < 0) {
        // Minus the directory pointer of a colour entity; anything else there is an unknown colour.
        if (const CEntity* colour = directory.find(-static_cast<long long>(e.colour), 314)) {
            rgb = definedColour(*colour);
        }
    } else if (e.colour >= 1 && e.colour <= 8) {
        rgb = kStandardColours[e.colour - 1];
    }
    return kFullIntensity | rgb;
}

// What every converted entity carries.
struct Common {
    std::u16string layer;
    std::u16string name;
    unsigned colour;
    IgesTransformation transformation;
    double axis[3];
};

// The number is padded to at least four digits, so 7 gives "Layer 0007". A negative number prints
// as its large unsigned value, which still fits the buffer with the formats used here.
std::u16string numbered(const char* format, int number) {
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(number));
    return tvx::Cp1252ToUtf16(text);
}

Common commonOf(const CEntity& e, const IgesDirectory& directory, const char16_t* defaultName) {
    Common c{numbered("Layer %04u", e.level),
             e.label.empty() ? defaultName : tvx::Cp1252ToUtf16(e.label),
             colourOf(e, directory),
             IgesTransformation::of(e, directory),
             {}};
    const CVector3D axis = c.transformation.axis();
    c.axis[0] = axis.x, c.axis[1] = axis.y, c.axis[2] = axis.z;
    return c;
}

// Returns the caller's array so that the call can stand as an argument; the pointer is good only
// as long as that array.
const double* data(const CVector3D& v, double (&out)[3]) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
    return out;
}

// The angles are measured in the arc's own plane, before the transformation. Only the centre is
// transformed; the rotation reaches the model as axis and angle.
void addArc(const CEntity& e, const IgesDirectory& directory, Model::IObject3D& object) {
    const Common c = commonOf(e, directory, u"CircularArc");
    const double z = e.value(1);
    const CVector3D centre(e.value(2), e.value(3), z), start(e.value(4), e.value(5), z),
        end(e.value(6), e.value(7), z);
    const double startAngle = std::atan2(start.y - centre.y, start.x - centre.x);
    const double endAngle = std::atan2(end.y - centre.y, end.x - centre.x);
    double sweep = endAngle - startAngle;
    // atan2 jumps from pi to -pi, and arcs run counterclockwise: from pi/2 to 0 the difference is
    // -pi/2, which becomes a sweep of 3 pi/2.
    if (sweep < 0) {
        sweep += 2 * std::numbers::pi;
    }
    // The start point alone sets the radius; the end point contributes only its angle.
    const double radius = (centre + -start).Length();
    double angle = c.transformation.angle();
    if (c.transformation.present) {
        // acos gives no sign: the angle is negated when the axis-angle rotation is not the matrix.
        const CRotation3D check(c.transformation.axis(), angle);
        // The first row that differs settles the sign. Without the break, a second differing row
        // would turn the angle back.
        for (int i = 0; i < 3; ++i) {
            const CVector3D d = check.row(i) + -c.transformation.rotation.row(i);
            if (std::fabs(d.x) >= kSignTolerance || std::fabs(d.y) >= kSignTolerance ||
                std::fabs(d.z) >= kSignTolerance) {
                angle = -angle;
                break;
            }
        }
    }
    double at[3];
    object.AddArc(c.layer.c_str(), nullptr, c.name.c_str(), data(c.transformation.apply(centre), at), c.axis,
                  angle, radius, startAngle, sweep, c.colour);
}

void addLine(const CEntity& e, const IgesDirectory& directory, Model::IObject3D& object) {
    const Common c = commonOf(e, directory, u"Line");
    // Two arrays are needed, because both pointers are in use during the same call.
    double from[3], to[3];
    object.AddLine(c.layer.c_str(), nullptr, c.name.c_str(),
                   data(c.transformation.apply({e.value(1), e.value(2), e.value(3)}), from),
                   data(c.transformation.apply({e.value(4), e.value(5), e.value(6)}), to), c.axis,
                   c.transformation.angle(), c.colour);
}

// The control polygon of a B-spline: K lines between its K + 1 control points. The curve itself is
// not evaluated. K comes from the file: the polygon ends at the last control point the parameters
// really hold.
void addSplinePolygon(const CEntity& e, const IgesDirectory& directory, Model::IObject3D& object) {
    const Common c = commonOf(e, directory, u"Line");
    // The range is checked before the cast, as converting a double that does not fit is undefined.
    // Not-a-number fails the comparisons and gives -1 too. The limit also keeps the index sums
    // below far from overflow.
    const long long k = static_cast<long long>(e.value(1) >= 0 && e.value(1) < 1e9 ? e.value(1) : -1);
    const long long m = static_cast<long long>(e.value(2) >= 0 && e.value(2) < 1e9 ? e.value(2) : -1);
    if (k < 0 || m < 0) {
        return;
    }
    // With K = 3 and M = 3 there are 8 knots and 4 weights, so the points start at 7 + 8 + 4 = 19
    // and fill 19 to 30; V0 and V1 are 31 and 32, and the normal starts at 33.
    const long long firstPoint = 7 + (k + m + 2) + (k + 1);  // after K, M, four properties, knots, weights
    const long long normalAt = firstPoint + 3 * (k + 1) + 2; // after the points, V0 and V1
    const double normal[3] = {e.value(normalAt), e.value(normalAt + 1), e.value(normalAt + 2)};
    // All lines of one curve share this group name, built from the curve's directory pointer.
    const std::u16string group = numbered("B-Spline %04u", e.directoryPointer);
    const auto point = [&](long long i) {
        const long long at = firstPoint + 3 * i;
        return c.transformation.apply({e.value(at), e.value(at + 1), e.value(at + 2)});
    };
    // The test asks for the last coordinate of point i + 1. In the example above the third line
    // needs parameter 30, so at least 31 values. A huge K therefore costs no more steps than the
    // values allow.
    for (long long i = 0; i < k && firstPoint + 3 * (i + 1) + 2 < static_cast<long long>(e.values.size());
         ++i) {
        double from[3], to[3];
        object.AddLine(c.layer.c_str(), group.c_str(), c.name.c_str(), data(point(i), from),
                       data(point(i + 1), to), normal, 0.0, c.colour);
    }
}

} // namespace

void convertEntities(const IgesDirectory& directory, Model::IObject3D& object) {
    for (const auto& entity : directory.entities()) {
        // Slots without an entity hold null.
        if (entity == nullptr || entity->use != 0) {
            continue;
        }
        switch (entity->type) {
        case 100:
            addArc(*entity, directory, object);
            break;
        case 110:
            addLine(*entity, directory, object);
            break;
        case 126:
            addSplinePolygon(*entity, directory, object);
            break;
        default:
            break;
        }
    }
}

} // namespace Geometry::IGS::detail

/*
 * Turns one entity into a JSON object: first the properties that every entity has, then the
 * geometry of its kind. The kind's name is chosen by the type number, the geometry by the
 * interface the object implements, so a new kind needs an entry in both places. An entity that
 * matches none of the interfaces still gives the common part.
 */
#include "tools/cad-dump/EntityJson.h"

#include "geometry/model/entity3d/IArc.h"
#include "geometry/model/entity3d/ICircle.h"
#include "geometry/model/entity3d/ILine.h"
#include "geometry/model/entity3d/IPoint.h"
#include "geometry/model/entity3d/IRectangle.h"
#include "geometry/model/entity3d/ISpline.h"
#include "geometry/model/entity3d/IString.h"

namespace CadDump {

namespace {

using namespace Geometry::Model;
using namespace Geometry::Model::Entity3D;

// The names are indexed by the distance from kPoint, so they must follow the order of the type
// constants, which have to be consecutive. kPoint itself gives index 0, "point"; the range check
// keeps other values from reading past the table.
const char* kindName(BYTE type) {
    constexpr const char* kNames[] = {"point", "line", "circle", "rectangle", "string", "arc", "spline"};
    return type >= kPoint && type <= kSpline ? kNames[type - kPoint] : "unknown";
}

// The spline's sample points as [[x, y, z], ...]; null for a point that cannot be evaluated.
std::string samples(const ISpline& spline) {
    std::string out = "[";
    for (unsigned i = 0; i < spline.GetPointCount(); ++i) {
        // The comma goes before each element except the first, and before the point is evaluated,
        // so a null is separated like the others. Three points of which the second fails give
        // [[...], null, [...]], and positions still match the spline's indices.
        if (i != 0) {
            out += ", ";
        }
        double p[3];
        if (!spline.GetPoint(i, p)) {
            out += "null";
            continue;
        }
        out += '[';
        for (int k = 0; k < 3; ++k) {
            if (k != 0) {
                out += ", ";
            }
            tvx::AppendJsonNumber(out, p[k]);
        }
        out += ']';
    }
    return out + ']';
}

} // namespace

tvx::JsonObject EntityJson(const IEntity3D& e) {
    tvx::JsonObject json;
    double axis[3];
    e.GetRotationAxis(axis);
    json.text("kind", kindName(e.GetType()))
        .text("layer", e.GetLayer())
        .text("group", e.GetGroup())
        .text("name", e.GetName())
        .integer("colour", e.GetColor())
        .vector("axis", axis)
        .number("angle", e.GetRotationAngle());
    // Shared by the branches below, each using what its kind needs. size takes the value that Get
    // returns: a radius for circles and arcs, a width for rectangles, a height for strings.
    double first[3] = {}, second[3] = {}, size = 0, height = 0, start = 0, sweep = 0;
    // The first cast that succeeds decides, so an object implementing two of these interfaces
    // would be written as the earlier one.
    if (const auto* point = dynamic_cast<const IPoint*>(&e)) {
        point->Get(first);
        json.vector("position", first);
    } else if (const auto* line = dynamic_cast<const ILine*>(&e)) {
        line->Get(first, second);
        json.vector("start", first).vector("end", second);
    } else if (const auto* circle = dynamic_cast<const ICircle*>(&e)) {
        size = circle->Get(first);
        json.vector("centre", first).number("radius", size);
    } else if (const auto* rectangle = dynamic_cast<const IRectangle*>(&e)) {
        size = rectangle->Get(first, &height);
        json.vector("centre", first).number("width", size).number("height", height);
    } else if (const auto* text = dynamic_cast<const IString*>(&e)) {
        size = text->Get(first);
        json.vector("position", first).number("height", size);
    } else if (const auto* arc = dynamic_cast<const IArc*>(&e)) {
        size = arc->Get(first, &start, &sweep);
        json.vector("centre", first).number("radius", size).number("start", start).number("sweep", sweep);
    } else if (const auto* spline = dynamic_cast<const ISpline*>(&e)) {
        // samples returns finished JSON, an array, so it goes in through raw and not as a text
        // value.
        json.raw("points", samples(*spline));
    }
    return json;
}

} // namespace CadDump

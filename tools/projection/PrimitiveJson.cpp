/*
 * Writes one primitive as a JSON record in a fixed order: index, kind and colour first, then an
 * ellipse's own geometry, and last the two end points, which both kinds have.
 */
#include "tools/projection/PrimitiveJson.h"

#include "platform/json/JsonObject.h"
#include "projector/projection/CProjectionEllipse.h"

namespace ProjectionTool {

namespace {

using Geometry::CVector3D;
using Quorix::Device::Projector::CProjectionEllipse;
using Quorix::Device::Projector::CProjectionPoint;

void Components(const CVector3D& v, double (&out)[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

} // namespace

std::string PrimitiveJson(unsigned index, const CProjectionPoint& primitive) {
    tvx::JsonObject json;
    json.text("record", "primitive").integer("index", index);
    // The kind decides the cast below, so only objects that really are a CProjectionEllipse may
    // report it. Any other kind is written as a line.
    const bool ellipse = primitive.Kind() == Quorix::Device::Projector::kEllipsePrimitive;
    json.text("kind", ellipse ? "ellipse" : "line").integer("colour", primitive.Colour());
    if (ellipse) {
        const auto& e = static_cast<const CProjectionEllipse&>(primitive);
        double centre[3];
        Components(e.Centre(), centre);
        double rotation[3][3];
        // The rotation goes out row by row, each row as three components.
        for (int i = 0; i < 3; ++i) {
            Components(e.Rotation().row(i), rotation[i]);
        }
        json.vector("centre", centre)
            .number("radius_a", e.RadiusA())
            .number("radius_b", e.RadiusB())
            .number("start_angle", e.StartAngle())
            .number("sweep_angle", e.SweepAngle())
            .rows("rotation", rotation);
    }
    // Read through the base class, so that lines and ellipses share this code.
    CVector3D start;
    CVector3D end;
    primitive.GetStart(start);
    primitive.GetEnd(end);
    double startComponents[3];
    double endComponents[3];
    Components(start, startComponents);
    Components(end, endComponents);
    json.vector("start", startComponents).vector("end", endComponents);
    return json.close();
}

} // namespace ProjectionTool

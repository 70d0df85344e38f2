/*
 * Writes the state of a calibration and the outcome of a command as one JSON object. WriteReport
 * adds the values of the whole calibration first, then one object for each target, one for each
 * requested clip and the results of the saves. The helpers build these nested objects by querying
 * the calibration, which is const throughout. Values without a ready JSON form, such as number
 * pairs and nulls, are formatted as text and inserted raw.
 */
#include "tools/projector-calibrate/CalibrationReport.h"

#include "platform/json/JsonObject.h"
#include "platform/win32/PrintfFormat.h"

#include <memory>
#include <numbers>

namespace CalibrateTool {
namespace {

using namespace Quorix::Device::Projector;

constexpr double kDegrees = 180.0 / std::numbers::pi;

// The calibration hands out some results as objects the caller must release. The owner does that,
// and calls nothing when the pointer is null.
template <class T> struct ReportReleaser {
    void operator()(T* object) const { object->Release(); }
};
template <class T> using ReportOwned = std::unique_ptr<T, ReportReleaser<T>>;

tvx::JsonObject& Vector(tvx::JsonObject& json, const char* key, const Geometry::CVector3D& v) {
    const double values[3] = {v.x, v.y, v.z};
    return json.vector(key, values);
}

std::string Pair(double first, double second) {
    std::string out = "[";
    tvx::AppendJsonNumber(out, first);
    out += ", ";
    tvx::AppendJsonNumber(out, second);
    return out + "]";
}

std::string Words(const CDevicePoint& device) {
    return tvx::FormatPrintf("[%d, %d]", device.GetPhi(), device.GetTheta());
}

// Puts the measured angles next to what the calibration predicts for the same target, so that the
// two can be compared in one object.
tvx::JsonObject Target(const CCalibration& calibration, const Calibration::CTarget& point) {
    tvx::JsonObject json;
    json.text("name", point.name.data());
    Vector(json, "world", point.position);
    const bool measured = CCalibration::IsMeasured(point.tracking);
    json.integer("status", point.tracking.GetStatus()).boolean("measured", measured);
    json.number("phi", point.tracking.GetPhi()).number("theta", point.tracking.GetTheta());
    double angles[2];
    // Has to run before the next line, which prints the angles it fills in. They are printed
    // whether or not the target lies in the area.
    const bool inArea = calibration.WorldToAngles(point.position, angles) != FALSE;
    json.raw("pred", Pair(angles[0], angles[1])).boolean("in_area", inArea);
    CDevicePoint device;
    calibration.WorldToDevice(point.position, device);
    json.raw("words", Words(device));
    const ReportOwned<Tracking::IPoint> predicted(calibration.GetPredictedPoint(point.name.data()));
    // The lookup goes by name and may find nothing, which is written as null.
    json.raw("predicted", predicted ? Pair(predicted->GetPhi(), predicted->GetTheta()) : "null");
    // Follows the measured direction to the plane at the target's own height z, so the result can
    // be held against "world". A target that was not measured has no direction to follow and gets
    // null.
    const ReportOwned<Geometry::CVector3D> ray(
        measured ? calibration.IntersectPlaneZ(&point.tracking, point.position.z) : nullptr);
    if (ray) {
        Vector(json, "ray_at_z", *ray);
    } else {
        json.raw("ray_at_z", "null");
    }
    return json;
}

tvx::JsonObject Clip(const CCalibration& calibration, const Segment& segment) {
    // Work on copies: ClipSegment takes the ends by reference, and the ends printed below are
    // those it leaves, not the requested ones.
    Geometry::CVector3D a = segment.a;
    Geometry::CVector3D b = segment.b;
    CDevicePoint wordsA, wordsB;
    const bool ok = calibration.ClipSegment(a, b, wordsA, wordsB) != FALSE;
    tvx::JsonObject json;
    json.boolean("ok", ok);
    Vector(json, "a", a);
    Vector(json, "b", b);
    return json.raw("words_a", Words(wordsA)).raw("words_b", Words(wordsB));
}

// null before an estimate ran.
std::string EstimateName(FitEstimate estimate) {
    switch (estimate) {
    case FitEstimate::Planar:
        return "\"planar\"";
    case FitEstimate::Spatial:
        return "\"spatial\"";
    case FitEstimate::PlanarAfterSpatial:
        return "\"planar after spatial\"";
    case FitEstimate::None:
        break;
    }
    return "null";
}

} // namespace

// The position of last_error depends on the command: near the front after a fit, behind area_ok
// otherwise. It is written once in either case.
std::string WriteReport(const CCalibration& calibration, const Report& report) {
    tvx::JsonObject json;
    // These keys exist only after a fit, so a reader can tell the two kinds of report apart by
    // "ok".
    if (report.fit) {
        json.boolean("ok", report.fit->ok).integer("last_error", report.lastError);
        json.raw("estimate", EstimateName(report.fit->account.estimate))
            .boolean("refined", report.fit->account.refined)
            .signedInteger("steps", report.fit->account.solverCalls);
    }
    json.integer("points", calibration.GetPointCount())
        .integer("measured", calibration.GetMeasuredPointCount());
    json.number("max_angle", calibration.GetMaxAngle());
    const Geometry::CRotation3D& r = calibration.Rotation();
    const double rows[3][3] = {{r.row(0).x, r.row(0).y, r.row(0).z},
                               {r.row(1).x, r.row(1).y, r.row(1).z},
                               {r.row(2).x, r.row(2).y, r.row(2).z}};
    json.rows("rotation", rows);
    // The rotation keeps its angles in radians; the report gives degrees, like the pose option.
    Vector(json, "angles_deg", r.angles() * kDegrees);
    Vector(json, "translation", calibration.Translation());
    const ReportOwned<Geometry::CVector3D> position(calibration.GetProjectorPosition());
    Vector(json, "projector_position", *position);
    json.number("scale_phi", calibration.ScalePhi()).number("scale_theta", calibration.ScaleTheta());
    json.number("mean_error_deg", calibration.GetMeanError())
        .number("max_error_deg", calibration.GetMaxError());
    const ReportOwned<Geometry::CVector3D> start(calibration.GetAreaStart());
    const ReportOwned<Geometry::CVector3D> length(calibration.GetAreaLength());
    Vector(json, "area_start", *start);
    Vector(json, "area_length", *length);
    json.boolean("area_ok", report.areaOk);
    if (!report.fit) {
        json.integer("last_error", report.lastError);
    }
    std::vector<tvx::JsonObject> targets;
    for (const Calibration::CTarget& point : calibration.Points()) {
        targets.push_back(Target(calibration, point));
    }
    json.objects("targets", targets);
    std::vector<tvx::JsonObject> clips;
    for (const Segment& segment : report.clips) {
        clips.push_back(Clip(calibration, segment));
    }
    json.objects("clips", clips);
    tvx::JsonObject saved;
    // Holds only the files that were asked for, so an object without keys means nothing was to be
    // saved.
    for (const auto& [key, ok] : report.saved) {
        saved.boolean(key.c_str(), ok);
    }
    return json.object("saved", saved).close();
}

} // namespace CalibrateTool

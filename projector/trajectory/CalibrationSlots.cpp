// The operations that take a calibration through ICalibration: the path builders reach the
// library's own calibration class behind it through its transform; another implementation is
// refused (last error 87).
#include "projector/trajectory/CTrajectory.h"

#include "platform/win32/LastError.h"
#include "projector/trajectory/CalibrationTransform.h"

#include <memory>
#include <new>

namespace Quorix::Device::Projector {

namespace {

// Load's working calibration: no points, no projector, maximum angle 40 and projection length
// 20000, so the default pose and area until a pose record sets the pose.
constexpr float kLoadMaxAngle = 40.0f;
constexpr double kLoadProjectionLength = 20000.0;

BOOL Refuse() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

} // namespace

BOOL CTrajectory::Load(const WCHAR* path) {
    if (path == nullptr) {
        return Refuse();
    }
    const auto release = [](CCalibration* calibration) { calibration->Release(); };
    const std::unique_ptr<CCalibration, decltype(release)> working(
        new (std::nothrow) CCalibration({}, nullptr, kLoadMaxAngle, kLoadProjectionLength), release);
    if (working == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    CalibrationTransform transform(*working);
    return Load(path, transform);
}

BOOL CTrajectory::Build(IProjection* projection, ICalibration* calibration, const WCHAR* path) {
    if (projection == nullptr || calibration == nullptr) {
        return Refuse();
    }
    CCalibration* ours = CalibrationTransform::Of(calibration);
    if (ours == nullptr) {
        return FALSE;
    }
    return Build(projection, CalibrationTransform(*ours), path);
}

BOOL CTrajectory::AddEllipsePath(const CProjectionEllipse* ellipse, ICalibration* calibration) {
    CCalibration* ours = CalibrationTransform::Of(calibration);
    if (ellipse == nullptr || ours == nullptr) {
        return Refuse();
    }
    return AddEllipsePath(*ellipse, CalibrationTransform(*ours));
}

BOOL CTrajectory::AddLinePath(const CProjectionLine* line, ICalibration* calibration) {
    CCalibration* ours = CalibrationTransform::Of(calibration);
    if (line == nullptr || ours == nullptr) {
        return Refuse();
    }
    return AddLinePath(*line, CalibrationTransform(*ours));
}

} // namespace Quorix::Device::Projector

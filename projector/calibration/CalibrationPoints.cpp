/*
 * Turns a calibration object into a calibration: the targets in use are copied, moved from object
 * to world coordinates by the object's pose, and handed to a new CCalibration, while the object
 * itself stays unchanged.
 */
#include "projector/calibration/CalibrationPoints.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WinError.h"

#include <new>

namespace Quorix::Device::Projector::Calibration {
namespace {

// CalculateRotationTranslation also refuses fewer than 4 measured points, so a smaller object
// could never be fitted.
constexpr unsigned kMinTargets = 4;

} // namespace

std::vector<CTarget> MakeCalibrationPoints(const IObject3D& object) {
    const CTarget* targets = object.GetTargets();
    const Geometry::CRotation3D& rotation = object.GetRotationRef();
    const Geometry::CVector3D& translation = object.GetTranslationRef();
    std::vector<CTarget> points(targets, targets + object.GetTargetCount());
    for (CTarget& point : points) {
        point.position = rotation * point.position + translation;
    }
    return points;
}

ICalibration* CreateCalibration(const IObject3D* object, IProjector* projector, float maxAngle) {
    if (object == nullptr || object->GetTargetCount() < kMinTargets) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Covers the point list as well as the calibration, since both allocate.
    try {
        return new CCalibration(MakeCalibrationPoints(*object), projector, maxAngle,
                                kDefaultProjectionLength);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

} // namespace Quorix::Device::Projector::Calibration

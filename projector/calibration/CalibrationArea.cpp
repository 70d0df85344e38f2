// The projection area: start and length of the PHI and THETA ranges (device degrees) and of the
// distance range (mm). Its angle ranges end at twice the maximum angle at most.
#include "projector/calibration/CCalibration.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WinError.h"

#include <cmath>

namespace Quorix::Device::Projector {
namespace {

bool IsFinite(const Geometry::CVector3D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The length that keeps start + length within the bound.
double BoundedLength(double start, double length, double bound) {
    return start + length > bound ? bound - start : length;
}

} // namespace

BOOL CCalibration::SetAreaLength(const Geometry::CVector3D* length) {
    if (length == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsFinite(*length) || length->x <= 0.0 || length->y <= 0.0 || length->z <= 0.0) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    const double bound = 2.0 * m_maxAngle;
    m_areaLength = Geometry::CVector3D(BoundedLength(m_areaStart.x, length->x, bound),
                                       BoundedLength(m_areaStart.y, length->y, bound), length->z);
    return TRUE;
}

BOOL CCalibration::SetAreaStart(const Geometry::CVector3D* start) {
    if (start == nullptr || !IsFinite(*start) || std::fabs(start->x) > m_maxAngle ||
        std::fabs(start->y) > m_maxAngle || start->z < 0.0) {
        return FALSE;
    }
    const double bound = 2.0 * m_maxAngle;
    m_areaStart = Geometry::CVector3D(start->x, start->y, start->z);
    m_areaLength = Geometry::CVector3D(BoundedLength(start->x, m_areaLength.x, bound),
                                       BoundedLength(start->y, m_areaLength.y, bound), m_areaLength.z);
    return TRUE;
}

} // namespace Quorix::Device::Projector

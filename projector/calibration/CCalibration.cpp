/*
 * Holds a calibration's points, pose, scales and residuals and gives access to them. Points are
 * found by name, and where names repeat, the setters and getters here use the first match. Getters
 * for vectors, rotations and tracking records return newly allocated copies, so later changes to
 * the calibration do not show in them. Setting a pose or a tracking result only stores it: the
 * residuals stay as SetResiduals last left them.
 */
#include "projector/calibration/CCalibration.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WinError.h"

#include <algorithm>
#include <new>
#include <utility>

namespace Quorix::Device::Projector {
namespace {

using Calibration::CTarget;

// Matches only when the terminator is reached within kNameLength characters: "A1" matches at i =
// 2, while "A1" against "A12" fails there. A longer name never matches, and name is not read past
// its terminator.
bool HasName(const CTarget& target, const WCHAR* name) {
    for (std::size_t i = 0; i < CTarget::kNameLength; ++i) {
        if (target.name[i] != name[i]) {
            return false;
        }
        if (name[i] == u'\0') {
            return true;
        }
    }
    return false;
}

// Gives null instead of throwing when memory runs out; the caller owns the copy.
template <class T> T* NewCopy(const T& value) {
    return new (std::nothrow) T(value);
}

} // namespace

// The area is centred on the axis: a maxAngle of 40 starts it at -40 and makes it 80 long in both
// angles.
CCalibration::CCalibration(std::vector<CTarget> points, IProjector* projector, float maxAngle,
                           double projectionLength)
    : m_points(std::move(points)), m_projector(projector), m_maxAngle(maxAngle),
      m_areaLength(2.0 * maxAngle, 2.0 * maxAngle, projectionLength), m_areaStart(-maxAngle, -maxAngle, 0.0) {
}

CCalibration::CCalibration(const CCalibration& source, std::vector<CTarget> points) : CCalibration(source) {
    m_points = std::move(points);
}

ICalibration* CCalibration::Clone() const {
    try {
        return new CCalibration(*this);
    } catch (const std::bad_alloc&) {
        // Copying the point vector can throw as well as the allocation itself; both end as null.
        return nullptr;
    }
}

const CTarget* CCalibration::FindFirst(const WCHAR* name) const {
    const auto found =
        std::find_if(m_points.begin(), m_points.end(), [name](const CTarget& p) { return HasName(p, name); });
    return found != m_points.end() ? &*found : nullptr;
}

CTarget* CCalibration::FindFirst(const WCHAR* name) {
    return const_cast<CTarget*>(std::as_const(*this).FindFirst(name));
}

const CTarget* CCalibration::FindLast(const WCHAR* name) const {
    const auto found = std::find_if(m_points.rbegin(), m_points.rend(),
                                    [name](const CTarget& p) { return HasName(p, name); });
    return found != m_points.rend() ? &*found : nullptr;
}

Tracking::IPoint* CCalibration::GetPointTracking(const WCHAR* name) const {
    const CTarget* point = name != nullptr ? FindFirst(name) : nullptr;
    return point != nullptr ? NewCopy(point->tracking) : nullptr;
}

Geometry::CVector3D* CCalibration::GetProjectorPosition() const {
    // The projector sits where R p + t = 0, so p = -(R^T t), a rotation's transpose being its
    // inverse. With an identity rotation and t = (0, 0, -2000) this gives (0, 0, 2000).
    return NewCopy(-(m_rotation.transposed() * m_translation));
}

const WCHAR* CCalibration::GetPoint(unsigned index) const {
    // Points into the stored name, so it is valid only as long as m_points is not changed or
    // destroyed.
    return index < m_points.size() ? m_points[index].name.data() : nullptr;
}

bool CCalibration::IsMeasured(const Tracking::CPoint& tracking) {
    return tracking.IsValid() && tracking.IsInRange();
}

unsigned CCalibration::GetMeasuredPointCount() const {
    return static_cast<unsigned>(std::count_if(m_points.begin(), m_points.end(),
                                               [](const CTarget& p) { return IsMeasured(p.tracking); }));
}

Geometry::CVector3D* CCalibration::GetAreaLength() const {
    return NewCopy(m_areaLength);
}

Geometry::CVector3D* CCalibration::GetAreaStart() const {
    return NewCopy(m_areaStart);
}

Geometry::CRotation3D* CCalibration::GetRotation() const {
    return NewCopy(m_rotation);
}

Geometry::CVector3D* CCalibration::GetTranslation() const {
    return NewCopy(m_translation);
}

Geometry::CVector3D* CCalibration::GetPointPosition(const WCHAR* name) const {
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const CTarget* point = FindFirst(name);
    // An unknown name also gives null, but without setting the last error as a null name does.
    return point != nullptr ? NewCopy(point->position) : nullptr;
}

void CCalibration::ResetPoints() {
    for (CTarget& point : m_points) {
        point.tracking = Tracking::CPoint();
    }
}

BOOL CCalibration::ResetPoint(const WCHAR* name) {
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CTarget* point = FindFirst(name);
    if (point == nullptr) {
        return FALSE;
    }
    point->tracking = Tracking::CPoint();
    return TRUE;
}

BOOL CCalibration::SetPointTracking(const WCHAR* name, const Tracking::IPoint* point) {
    // Only the library's own records can be copied whole.
    const auto* record = dynamic_cast<const Tracking::CPoint*>(point);
    // The cast gives null for a null point as well as for a foreign type, so one test covers both.
    if (name == nullptr || record == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CTarget* target = FindFirst(name);
    if (target == nullptr) {
        return FALSE;
    }
    target->tracking = *record;
    return TRUE;
}

BOOL CCalibration::SetRotationTranslation(const Geometry::CRotation3D* rotation,
                                          const Geometry::CVector3D* translation) {
    // Either argument may be null and leaves its half of the pose unchanged; only two nulls give
    // FALSE.
    if (rotation != nullptr) {
        m_rotation = *rotation;
    }
    if (translation != nullptr) {
        m_translation = Geometry::CVector3D(translation->x, translation->y, translation->z);
    }
    return rotation != nullptr || translation != nullptr ? TRUE : FALSE;
}

void CCalibration::SetPose(const Geometry::CRotation3D& rotation, const Geometry::CVector3D& translation) {
    m_rotation = rotation;
    m_translation = translation;
}

// GetMeanError and GetMaxError multiply by the phi scale, so a new one changes the reported errors
// without a new fit.
void CCalibration::SetScales(double phi, double theta) {
    m_scalePhi = phi;
    m_scaleTheta = theta;
}

void CCalibration::SetResiduals(double mean, double max) {
    m_meanResidual = mean;
    m_maxResidual = max;
}

} // namespace Quorix::Device::Projector

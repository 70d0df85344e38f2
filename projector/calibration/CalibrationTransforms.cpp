// World points to device angles and words through the calibration's pose and scaling, bounded by
// the projection area, and device angles back to world points on a horizontal plane.
#include "projector/calibration/CCalibration.h"
#include "projector/tracking/CPoint.h"

#include <cmath>
#include <new>

namespace Quorix::Device::Projector {
namespace {

constexpr double kWordsPerDegree = 65536.0 / 90.0;
constexpr SHORT kLowWord = -32768;
constexpr SHORT kHighWord = 32767;
// Predicted angles must lie strictly within this many degrees, as measured ones do.
constexpr float kTrackingRange = 44.0f;

// The word of an angle in the area. The area may end beyond the 16-bit range (its end is bounded at
// twice the maximum angle), and an angle that is not a number has no word: both give a bound word.
bool AngleWord(double degrees, SHORT& word) {
    const double product = std::trunc(degrees * kWordsPerDegree);
    if (product >= kLowWord && product <= kHighWord) {
        word = static_cast<SHORT>(product);
        return true;
    }
    word = product < kLowWord ? kLowWord : kHighWord;
    return false;
}

bool IsBoundWord(SHORT word) {
    return word == kLowWord || word == kHighWord;
}

// The two device points lie beyond the same bound of one axis.
bool BeyondSameBound(const CDevicePoint& p, const CDevicePoint& q) {
    return (p.GetPhi() == q.GetPhi() && IsBoundWord(p.GetPhi())) ||
           (p.GetTheta() == q.GetTheta() && IsBoundWord(p.GetTheta()));
}

bool SameWords(const CDevicePoint& p, const CDevicePoint& q) {
    return p.GetPhi() == q.GetPhi() && p.GetTheta() == q.GetTheta();
}

Geometry::CVector3D Midpoint(const Geometry::CVector3D& a, const Geometry::CVector3D& b) {
    return Geometry::CVector3D((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
}

// A double of any size as a float angle (the conversion of an out-of-range value is undefined).
float ToFloatDegrees(double degrees) {
    constexpr double kLimit = 1.0e6;
    return static_cast<float>(std::isnan(degrees) ? degrees : std::fmax(-kLimit, std::fmin(kLimit, degrees)));
}

} // namespace

CCalibration::ProjectorAngles CCalibration::Project(const Geometry::CVector3D& world) const {
    const Geometry::CVector3D& r0 = m_rotation.row(0);
    const Geometry::CVector3D& r1 = m_rotation.row(1);
    const Geometry::CVector3D& r2 = m_rotation.row(2);
    const double qx = r0.x * world.x + r0.y * world.y + r0.z * world.z + m_translation.x;
    const double qy = r1.x * world.x + r1.y * world.y + r1.z * world.z + m_translation.y;
    const double distance = -(r2.x * world.x + r2.y * world.y + r2.z * world.z + m_translation.z);
    return {std::atan2(qx, distance) / m_scalePhi, std::atan2(qy, distance) / m_scaleTheta, distance};
}

bool CCalibration::DistanceInArea(double distance) const {
    // Written so that a distance that is not a number lies outside.
    return m_areaStart.z <= distance && distance <= m_areaStart.z + m_areaLength.z;
}

BOOL CCalibration::WorldToDevice(const Geometry::CVector3D& world, CDevicePoint& device) const {
    const ProjectorAngles angles = Project(world);
    bool inside = true;
    SHORT phi = kHighWord;
    if (angles.phi < m_areaStart.x) {
        phi = kLowWord;
        inside = false;
    } else if (angles.phi > m_areaStart.x + m_areaLength.x || !DistanceInArea(angles.distance)) {
        inside = false;
    } else {
        inside = AngleWord(angles.phi, phi);
    }
    SHORT theta = kHighWord;
    if (angles.theta < m_areaStart.y) {
        theta = kLowWord;
        inside = false;
    } else if (angles.theta > m_areaStart.y + m_areaLength.y) {
        inside = false;
    } else {
        inside = AngleWord(angles.theta, theta) && inside;
    }
    device.SetPhi(phi);
    device.SetTheta(theta);
    return inside ? TRUE : FALSE;
}

BOOL CCalibration::WorldToAngles(const Geometry::CVector3D& world, double angles[2]) const {
    const ProjectorAngles projected = Project(world);
    angles[0] = projected.phi;
    angles[1] = projected.theta;
    const bool inside = DistanceInArea(projected.distance) && m_areaStart.x <= projected.phi &&
                        projected.phi <= m_areaStart.x + m_areaLength.x && m_areaStart.y <= projected.theta &&
                        projected.theta <= m_areaStart.y + m_areaLength.y;
    return inside ? TRUE : FALSE;
}

// Bisection in world space. The inside end of a segment never moves; an outside end moves onto the
// area's boundary. Only with both ends outside do the bound words tell which end a midpoint outside
// the area replaces.
BOOL CCalibration::ClipSegment(Geometry::CVector3D& a, Geometry::CVector3D& b, CDevicePoint& deviceA,
                               CDevicePoint& deviceB) const {
    constexpr int kRounds = 64;
    bool inA = WorldToDevice(a, deviceA) != FALSE;
    bool inB = WorldToDevice(b, deviceB) != FALSE;
    if (BeyondSameBound(deviceA, deviceB)) {
        return inA && inB ? TRUE : FALSE;
    }
    Geometry::CVector3D lowEnd = a;
    Geometry::CVector3D highEnd = b;
    CDevicePoint refA = deviceA;
    CDevicePoint refB = deviceB;
    Geometry::CVector3D middle = Midpoint(lowEnd, highEnd);
    CDevicePoint deviceM;
    for (int round = 0; round < kRounds && !(inA && inB); ++round) {
        const bool inM = WorldToDevice(middle, deviceM) != FALSE;
        if (inM && !inA) {
            if (SameWords(deviceM, refB)) {
                a = middle;
                deviceA = deviceM;
                refA = deviceM;
                refB = deviceB;
                lowEnd = middle;
                highEnd = b;
                inA = true;
                middle = Midpoint(middle, b);
            } else {
                refB = deviceM;
                highEnd = middle;
                middle = Midpoint(lowEnd, middle);
            }
        } else if (inM) {
            if (SameWords(deviceM, refA)) {
                b = middle;
                deviceB = deviceM;
                inB = true;
            } else {
                refA = deviceM;
                lowEnd = middle;
                middle = Midpoint(middle, highEnd);
            }
        } else {
            const bool replacesB = inA || (!inB && BeyondSameBound(deviceM, refB));
            if (replacesB) {
                b = middle;
                deviceB = deviceM;
                refB = deviceM;
                highEnd = middle;
                middle = Midpoint(lowEnd, middle);
            } else {
                a = middle;
                deviceA = deviceM;
                refA = deviceM;
                lowEnd = middle;
                middle = Midpoint(middle, highEnd);
            }
        }
    }
    return inA && inB ? TRUE : FALSE;
}

Geometry::CVector3D CCalibration::AnglesToPlaneZ(double phi, double theta, double z) const {
    const double tp = std::tan(phi * m_scalePhi);
    const double tt = std::tan(theta * m_scaleTheta);
    const Geometry::CVector3D& r0 = m_rotation.row(0);
    const Geometry::CVector3D& r1 = m_rotation.row(1);
    const Geometry::CVector3D& r2 = m_rotation.row(2);
    // (r0 + tp r2) . (x, y, z) + t.x + tp t.z = 0 and (r1 + tt r2) . (x, y, z) + t.y + tt t.z = 0.
    const double a11 = r0.x + tp * r2.x, a12 = r0.y + tp * r2.y;
    const double a21 = r1.x + tt * r2.x, a22 = r1.y + tt * r2.y;
    const double c1 = -((r0.z + tp * r2.z) * z + m_translation.x + tp * m_translation.z);
    const double c2 = -((r1.z + tt * r2.z) * z + m_translation.y + tt * m_translation.z);
    const double determinant = a11 * a22 - a12 * a21;
    if (determinant == 0.0) {
        return Geometry::CVector3D(0.0, 0.0, z);
    }
    return Geometry::CVector3D((c1 * a22 - a12 * c2) / determinant, (a11 * c2 - c1 * a21) / determinant, z);
}

Geometry::CVector3D* CCalibration::IntersectPlaneZ(const Tracking::IPoint* point, double z) const {
    if (point == nullptr) {
        return nullptr;
    }
    return new (std::nothrow) Geometry::CVector3D(AnglesToPlaneZ(point->GetPhi(), point->GetTheta(), z));
}

Tracking::IPoint* CCalibration::GetPredictedPoint(const WCHAR* name) const {
    const Calibration::CTarget* point = name != nullptr ? FindLast(name) : nullptr;
    if (point == nullptr) {
        return nullptr;
    }
    const ProjectorAngles angles = Project(point->position);
    if (!std::isfinite(angles.phi) || !std::isfinite(angles.theta)) {
        return nullptr;
    }
    Tracking::CPoint predicted = point->tracking;
    predicted.SetPhi(ToFloatDegrees(angles.phi));
    predicted.SetTheta(ToFloatDegrees(angles.theta));
    if (!(std::fabs(predicted.GetPhi()) < kTrackingRange &&
          std::fabs(predicted.GetTheta()) < kTrackingRange)) {
        return nullptr;
    }
    return new (std::nothrow) Tracking::CPoint(predicted);
}

} // namespace Quorix::Device::Projector

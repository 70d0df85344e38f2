#include "projector/calibration/pose/FitPose.h"

#include "platform/win32/LastError.h"
#include "projector/calibration/pose/PoseEstimators.h"
#include "projector/calibration/pose/PoseMath.h"
#include "projector/calibration/pose/Refine.h"

#include <cmath>

namespace Quorix::Device::Projector {

namespace {

using Geometry::CVector3D;

constexpr int kMinPoints = 4;
// The second axis must leave the first by more than acos(0.7), about 45 degrees.
constexpr double kSecondAxisCosine = 0.7;
// Distances from the centroid up to this (mm) leave a direction unscaled.
constexpr double kNearCentroid = 0.5;
// Lengths of u x w at most this make no plane normal.
constexpr double kMinNormalLength = 0.5;
// A point whose direction has more than this cosine with the normal makes the set spatial.
constexpr double kSpatialCosine = 0.5;
// The spatial estimate is refined when its maximum residual in radians is below this.
constexpr double kSpatialResidualLimit = 100.0;

bool isFinitePoint(const MeasuredPoint& point) {
    return IsFinite(point.world) && std::isfinite(point.phi) && std::isfinite(point.theta);
}

// The centroid as a running mean in point order.
CVector3D centroidOf(const MeasuredPoint* points, int count) {
    CVector3D c;
    for (int k = 0; k < count; ++k) {
        c = c + Difference(points[k].world, c) / (k + 1.0);
    }
    return c;
}

// (p - c) / |p - c|, or p - c unscaled when its length is not above limit.
CVector3D directionOf(const CVector3D& p, const CVector3D& c, double limit) {
    const CVector3D d = Difference(p, c);
    const double length = d.Length();
    return length > limit ? d / length : d;
}

// A unit vector perpendicular to the unit normal n, chosen by n's dominant axis (ties: x, y, z).
CVector3D perpendicularTo(const CVector3D& n) {
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ax >= ay && ax >= az) {
        const double s = std::sqrt(n.y * n.y + n.z * n.z);
        if (s == 0.0) {
            return {0.0, 0.0, 1.0};
        }
        return ay >= az ? CVector3D(0.0, -n.z / s, n.y / s) : CVector3D(0.0, n.z / s, -n.y / s);
    }
    if (ay >= ax && ay >= az) {
        const double s = std::sqrt(n.x * n.x + n.z * n.z);
        if (s == 0.0) {
            return {1.0, 0.0, 0.0};
        }
        return ax >= az ? CVector3D(-n.z / s, 0.0, n.x / s) : CVector3D(n.z / s, 0.0, -n.x / s);
    }
    const double s = std::sqrt(n.x * n.x + n.y * n.y);
    if (s == 0.0) {
        return {0.0, 1.0, 0.0};
    }
    return ax >= ay ? CVector3D(-n.y / s, n.x / s, 0.0) : CVector3D(n.y / s, -n.x / s, 0.0);
}

BOOL refuse() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

} // namespace

BOOL FitPose(PoseFit& fit, const MeasuredPoint* points, int count, FitAccount& account) {
    return EstimatePose(fit, points, count, account) && Refine(fit, points, count, account);
}

BOOL EstimatePose(PoseFit& fit, const MeasuredPoint* points, int count, FitAccount& account) {
    account = FitAccount();
    if (count < kMinPoints) {
        return refuse();
    }
    for (int k = 0; k < count; ++k) {
        if (!isFinitePoint(points[k])) {
            return refuse();
        }
    }
    const CVector3D c = centroidOf(points, count);

    // A: the point farthest from the centroid, the first on equal distances.
    int farthest = 0;
    double farthestDistance = -1.0;
    for (int k = 0; k < count; ++k) {
        const double d = Difference(points[k].world, c).Length();
        if (d > farthestDistance) {
            farthest = k;
            farthestDistance = d;
        }
    }
    if (!(farthestDistance > 0.0)) {
        return refuse();
    }
    const CVector3D u = Difference(points[farthest].world, c) / farthestDistance;

    // B: the farthest of the points whose direction leaves u's by enough.
    int second = -1;
    double secondDistance = -1.0;
    for (int k = 0; k < count; ++k) {
        if (k == farthest) {
            continue;
        }
        const CVector3D w = directionOf(points[k].world, c, kNearCentroid);
        const double d = Difference(points[k].world, c).Length();
        if (std::fabs(Dot(u, w)) < kSecondAxisCosine && d > secondDistance) {
            second = k;
            secondDistance = d;
        }
    }
    if (second < 0) {
        return refuse();
    }
    // Near the centroid w_B is 0 / 0 or points anywhere: such a normal is refused with the short ones.
    CVector3D n = Cross(u, Difference(points[second].world, c) / secondDistance);
    const double normalLength = n.Length();
    if (!(normalLength > kMinNormalLength)) {
        return refuse();
    }
    n = n / normalLength;

    const PoseFit kept = fit;
    bool spatial = false;
    for (int k = 0; k < count && !spatial; ++k) {
        spatial = std::fabs(Dot(directionOf(points[k].world, c, 0.0), n)) > kSpatialCosine;
    }
    if (spatial) {
        account.estimate = FitEstimate::Spatial;
        if (EstimateSpatial(fit, points, count) && fit.maxError * fit.scalePhi < kSpatialResidualLimit) {
            return TRUE;
        }
        account.estimate = FitEstimate::PlanarAfterSpatial;
    } else {
        account.estimate = FitEstimate::Planar;
    }

    // The plane frame: origin at the centroid, z along the normal.
    if (n.z < 0.0) {
        n = -n;
    }
    const CVector3D v = perpendicularTo(n);
    fit.rotation = Geometry::CRotation3D(Geometry::CMatrix3Dx3D(Cross(v, n), v, n));
    fit.translation = -(fit.rotation * c);
    if (!EstimatePlanar(fit, points, count)) {
        fit = kept;
        return FALSE;
    }
    return TRUE;
}

} // namespace Quorix::Device::Projector

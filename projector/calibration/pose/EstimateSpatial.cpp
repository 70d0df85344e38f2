/*
 * Solves for the pose linearly by multiplying out the projection: a tangent equals -q.x / q.z or
 * -q.y / q.z for the transformed point q, with everything divided by the translation's z. A first
 * fit on the sum of both tangents gives the third row of the pose. That row then turns each
 * tangent into the right-hand side of a four-term fit for one of the other rows, and the
 * determinant supplies the common scale. The fits share one work area whose right-hand sides are
 * refilled before each, and fit is written only after all have succeeded.
 */
#include "projector/calibration/pose/PoseEstimators.h"

#include "platform/win32/LastError.h"
#include "projector/calibration/pose/Residuals.h"
#include "projector/calibration/pose/SvdFitWork.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace Quorix::Device::Projector {

namespace {

// The tangents of one point's measured angles.
struct Tangents {
    double phi;
    double theta;
};

// The points with the angles their tangents stand for (folded into [-pi/2, pi/2]) and the tangents.
struct SpaceRecords {
    const MeasuredPoint* points;
    const Tangents* tangents;
};

// (X, Y, Z, 1, S X, S Y, S Z) with S the sum of both tangents.
void projectiveBasis(void* context, int row, double* values, int /*count*/) {
    const SpaceRecords& records = *static_cast<const SpaceRecords*>(context);
    const Geometry::CVector3D& p = records.points[row].world;
    const double s = records.tangents[row].phi + records.tangents[row].theta;
    const double row7[7] = {p.x, p.y, p.z, 1.0, s * p.x, s * p.y, s * p.z};
    std::copy(row7, row7 + 7, values);
}

void linearBasis(void* context, int row, double* values, int /*count*/) {
    const Geometry::CVector3D& p = static_cast<const SpaceRecords*>(context)->points[row].world;
    values[0] = p.x;
    values[1] = p.y;
    values[2] = p.z;
    values[3] = 1.0;
}

double determinant(const double (&m)[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

} // namespace

BOOL EstimateSpatial(PoseFit& fit, const MeasuredPoint* points, int count) {
    const auto size = static_cast<std::size_t>(count);
    const std::unique_ptr<MeasuredPoint[]> folded(new (std::nothrow) MeasuredPoint[size]);
    const std::unique_ptr<Tangents[]> tangents(new (std::nothrow) Tangents[size]);
    SvdFitWork work;
    if (folded == nullptr || tangents == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // Sized for the widest fit, so the two four-term fits below reuse the same storage.
    if (!work.Allocate(count, 7)) {
        return FALSE;
    }
    SpaceRecords records{folded.get(), tangents.get()};
    for (int k = 0; k < count; ++k) {
        const Tangents t{std::tan(points[k].phi * fit.scalePhi), std::tan(points[k].theta * fit.scaleTheta)};
        tangents[k] = t;
        // An angle past a quarter turn becomes the one with the same tangent, because the
        // residuals fold their predictions too: at pi / 180 radians per degree, 100 becomes -80.
        folded[k] = {points[k].world, std::atan(t.phi) / fit.scalePhi, std::atan(t.theta) / fit.scaleTheta};
        // The constant part of s (1 + a4 X + a5 Y + a6 Z) goes to the right-hand side, which
        // leaves the seven unknowns linear.
        work.Y()[k] = -(t.phi + t.theta);
    }
    double a[7];
    // a0 .. a3 come out as the sums of the PHI and THETA rows; only a4 .. a6 are used further on.
    if (!work.Fit(&records, projectiveBasis, 7, a)) {
        return FALSE;
    }
    // The rows of the pose up to one scale: PHI's (c), THETA's (b) and the distance's (a4 .. a6).
    const auto denominator = [&](int k) {
        const Geometry::CVector3D& p = folded[k].world;
        return 1.0 + a[4] * p.x + a[5] * p.y + a[6] * p.z;
    };
    double b[4];
    for (int k = 0; k < count; ++k) {
        work.Y()[k] = -denominator(k) * tangents[k].theta;
    }
    if (!work.Fit(&records, linearBasis, 4, b)) {
        return FALSE;
    }
    double c[4];
    for (int k = 0; k < count; ++k) {
        work.Y()[k] = -denominator(k) * tangents[k].phi;
    }
    if (!work.Fit(&records, linearBasis, 4, c)) {
        return FALSE;
    }
    const double m[3][3] = {{c[0], c[1], c[2]}, {b[0], b[1], b[2]}, {a[4], a[5], a[6]}};
    const double det = determinant(m);
    // m is the rotation divided by the translation's z, so its determinant is 1 / z^3. The cube
    // root keeps the sign: z = -2000 gives -1.25e-10, which leads back to -2000. A zero
    // determinant gives k = 0 instead of a division by zero.
    const double k = det != 0.0 ? std::cbrt(1.0 / det) : 0.0;

    fit.translation = Geometry::CVector3D(k * c[3], k * b[3], k);
    // The separate fits do not force the rows to be orthonormal, so the sine can leave [-1, 1];
    // the clamp keeps asin from returning not a number.
    fit.rotation =
        Geometry::CRotation3D(std::atan2(k * c[1], k * c[0]), std::asin(std::clamp(-k * c[2], -1.0, 1.0)),
                              std::atan2(k * b[2], k * a[6]));
    const ResidualFigures figures = Residuals(fit.rotation, fit.translation, folded.get(), count,
                                              1.0 / fit.scalePhi, 1.0 / fit.scaleTheta);
    fit.meanError = figures.mean;
    fit.maxError = figures.max;
    return TRUE;
}

} // namespace Quorix::Device::Projector

/*
 * Supplies the solver with one residual and its analytic derivatives per row. SetParameters builds
 * the rotation and its derivatives once, and Evaluate reuses them for each row, so it must be
 * called first and again whenever the parameters change. Evaluate works on the pose divided by
 * t.z, which cancels in the ratio of the two projections.
 */
#include "projector/calibration/pose/RefineModel.h"

#include "projector/calibration/pose/PoseMath.h"

#include <cmath>

namespace Quorix::Device::Projector {

void RefineModel::SetParameters(const double* a) {
    // Only the pointer is kept: the array must outlive the Evaluate calls that read it.
    m_a = a;
    const double s1 = std::sin(a[0]), c1 = std::cos(a[0]);
    const double s2 = std::sin(a[1]), c2 = std::cos(a[1]);
    const double s3 = std::sin(a[2]), c3 = std::cos(a[2]);
    // The three-angle rotation of the geometry library, written out with its derivatives.
    m_rows[0] = {c2 * c1, c2 * s1, -s2};
    m_rows[1] = {s3 * s2 * c1 - c3 * s1, s3 * s2 * s1 + c3 * c1, s3 * c2};
    m_rows[2] = {c3 * s2 * c1 + s3 * s1, c3 * s2 * s1 - s3 * c1, c3 * c2};
    m_derivatives[0][0] = {-c2 * s1, c2 * c1, 0.0};
    m_derivatives[0][1] = {-s3 * s2 * s1 - c3 * c1, s3 * s2 * c1 - c3 * s1, 0.0};
    m_derivatives[0][2] = {-c3 * s2 * s1 + s3 * c1, c3 * s2 * c1 + s3 * s1, 0.0};
    m_derivatives[1][0] = {-s2 * c1, -s2 * s1, -c2};
    m_derivatives[1][1] = {s3 * c2 * c1, s3 * c2 * s1, -s3 * s2};
    m_derivatives[1][2] = {c3 * c2 * c1, c3 * c2 * s1, -c3 * s2};
    m_derivatives[2][0] = {0.0, 0.0, 0.0};
    // Turning by a2 mixes the last two rows only, so their derivatives are each other, one
    // negated.
    m_derivatives[2][1] = m_rows[2];
    m_derivatives[2][2] = -m_rows[1];
}

double RefineModel::Evaluate(int row, double* derivatives) {
    const double* a = m_a;
    // Row 5, for example, is the PHI residual of point 2.
    const MeasuredPoint& point = m_points[row / 2];
    const Geometry::CVector3D& p = point.world;
    // The PHI row works on u and a3, the THETA row on v and a4.
    const bool phiRow = row % 2 == 1;
    const int axis = phiRow ? 0 : 1;
    const double offset = phiRow ? a[3] : a[4];
    const int factorIndex = phiRow ? kPhiFactor : kThetaFactor;
    const double measured = phiRow ? point.phi : point.theta;

    const double rp = Dot(m_rows[axis], p);
    const double zp = Dot(m_rows[2], p);
    const double n = a[5] * rp + offset;
    const double w = a[5] * zp + 1.0;
    // atan2 copes with w = 0, where a quotient would not. Folding shifts the angle by a constant,
    // so the derivatives below are unaffected.
    const double angle = FoldedAngle(std::atan2(-n, w));
    const double factor = a[factorIndex];
    if (derivatives != nullptr) {
        for (int l = 0; l < Solvers::kParameters; ++l) {
            derivatives[l] = 0.0;
        }
        // d atan(-n / w) = (n dw - w dn) / (n^2 + w^2)
        const double scale = factor / (n * n + w * w);
        for (int j = 0; j < 3; ++j) {
            const double dn = a[5] * Dot(m_derivatives[j][axis], p);
            const double dw = a[5] * Dot(m_derivatives[j][2], p);
            derivatives[j] = scale * (n * dw - w * dn);
        }
        // The offset enters n alone, with dn = 1 and dw = 0.
        derivatives[phiRow ? 3 : 4] = -scale * w;
        // By a5, dn is rp and dw is zp.
        derivatives[5] = scale * (n * zp - w * rp);
        derivatives[factorIndex] = angle;
    }
    return factor * angle - measured;
}

} // namespace Quorix::Device::Projector

// The projector model the refinement fits: for measured point k, row 2k is its THETA and row 2k + 1
// its PHI residual in device degrees. Parameters: a0 .. a2 the angles of the rotation R(a0, a1, a2),
// a3 = t.x / t.z, a4 = t.y / t.z, a5 = 1 / t.z, a6 = 1 / sP, a12 = 1 / sT; the others are correction
// coefficients this model leaves out (their derivatives are 0).
#pragma once

#include "projector/calibration/pose/PoseFit.h"
#include "projector/solvers/LevenbergMarquardt.h"

namespace Quorix::Device::Projector {

class RefineModel final : public Solvers::LevenbergMarquardtModel {
public:
    // The parameters that scale radians to device degrees.
    static constexpr int kPhiFactor = 6;
    static constexpr int kThetaFactor = 12;

    explicit RefineModel(const MeasuredPoint* points) : m_points(points) {}

    // The rotation and its derivatives by a0 .. a2, once per set of parameters.
    void SetParameters(const double* a) override;
    // With u = a5 (R0 . p) + a3, v = a5 (R1 . p) + a4, w = a5 (R2 . p) + 1: a12 atan(-v / w) - THETA
    // or a6 atan(-u / w) - PHI (as atan2 folded into [-pi/2, pi/2]), with the analytic derivatives.
    double Evaluate(int row, double* derivatives) override;

private:
    const MeasuredPoint* m_points;
    const double* m_a = nullptr;
    // rows[i] is row i of R; derivatives[j][i] row i of dR / da_j.
    Geometry::CVector3D m_rows[3];
    Geometry::CVector3D m_derivatives[3][3];
};

} // namespace Quorix::Device::Projector

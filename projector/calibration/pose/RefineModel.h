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

    // memo, when given, holds 3 doubles per row: the last u (PHI row) or v (THETA row) and w whose
    // angle the row computed, and that angle, which the row takes again for bit-identical inputs
    // instead of computing atan2 anew.
    RefineModel(const MeasuredPoint* points, int count, double* memo = nullptr);

    // The rotation and its derivatives by a0 .. a2, once per set of parameters.
    void SetParameters(const double* a) override;
    // With u = a5 (R0 . p) + a3, v = a5 (R1 . p) + a4, w = a5 (R2 . p) + 1: a12 atan(-v / w) - THETA
    // or a6 atan(-u / w) - PHI (as atan2 folded into [-pi/2, pi/2]), with the analytic derivatives.
    double Evaluate(int row, double* derivatives) override;
    // Evaluate's values and derivatives, a point's two rows at a time where the block holds both.
    void EvaluateRows(int first, int count, double* values, double* derivatives, int stride) override;
    // The sum of Evaluate's terms, a point's two rows at a time.
    double ChiSquare(const double* y, const double* sig, int rows) override;
    // The values of all rows at the last parameters, as Evaluate gives them.
    void Values(double* values);

private:
    // What a point's two rows share: R2 . p, w and a5 (dR2 / da_j . p).
    struct Shared {
        double zp;
        double w;
        double dw[3];
    };
    [[gnu::always_inline]] Shared sharedOf(const Geometry::CVector3D& p) const;
    // Row row of the point (the PHI row when kPhi, else the THETA row): its value and, when derivatives
    // is not null, its derivatives.
    template <bool kPhi>
    [[gnu::always_inline]] double evaluateRow(int row, const Shared& shared, double* derivatives);
    // The angle atan(-n / w) of row, from the memo when it holds the same n and w.
    [[gnu::always_inline]] double angleOf(int row, double n, double w);
    // take(row, value) for rows 0 .. rows - 1 in order.
    template <class Take> void forEachValue(int rows, Take&& take);

    const MeasuredPoint* m_points;
    int m_count;
    double* m_memo;
    const double* m_a = nullptr;
    // rows[i] is row i of R; derivatives[j][i] row i of dR / da_j.
    Geometry::CVector3D m_rows[3];
    Geometry::CVector3D m_derivatives[3][3];
};

} // namespace Quorix::Device::Projector

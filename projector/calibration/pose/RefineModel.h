// The projector model the refinement fits: for measured point k, row 2k is its THETA and row 2k + 1
// its PHI residual in device degrees. Parameters: a0 .. a2 the angles of the rotation R(a0, a1, a2),
// a3 = t.x / t.z, a4 = t.y / t.z, a5 = 1 / t.z, a6 = 1 / sP, a12 = 1 / sT; the others are correction
// coefficients this model leaves out (their derivatives are 0).
#pragma once

#include "projector/calibration/pose/ArcTangent.h"
#include "projector/calibration/pose/PoseFit.h"
#include "projector/solvers/LevenbergMarquardt.h"
#include "projector/solvers/WideLoops.h"

namespace Quorix::Device::Projector {

class RefineModel final : public Solvers::LevenbergMarquardtModel {
public:
    // The parameters that scale radians to device degrees.
    static constexpr int kPhiFactor = 6;
    static constexpr int kThetaFactor = 12;

    // Doubles per point of the memo.
    static constexpr int kMemoStride = 5;

    // memo, when given, holds kMemoStride doubles per point: the last v, u and w whose angles the
    // point's rows computed, and those angles, which the rows take again for bit-identical inputs
    // instead of computing the arctangents anew.
    RefineModel(const MeasuredPoint* points, int count, double* memo = nullptr);

    // Copies the parameters; the rotation and its derivatives by a0 .. a2.
    void SetParameters(const double* a) override;
    // With u = a5 (R0 . p) + a3, v = a5 (R1 . p) + a4, w = a5 (R2 . p) + 1: a12 atan(-v / w) - THETA
    // or a6 atan(-u / w) - PHI (FoldedArcTangent), with the analytic derivatives.
    double Evaluate(int row, double* derivatives) override;
    // Evaluate's values and derivatives, two points' rows at a time where the block holds them.
    void EvaluateRows(int first, int count, double* values, double* derivatives, int stride) override;
    // The sum of Evaluate's terms, a point's two rows at a time.
    double ChiSquare(const double* y, const double* sig, int rows) override;
    // The values of all rows at the last parameters, as Evaluate gives them.
    void Values(double* values);

private:
    // What a point's two rows (THETA, PHI) need for their values: w, (v, u) as n and their angles.
    struct PointRows {
        double w;
        DoublePair n;
        DoublePair angles;
    };
    // Quads of the dot products of a point's position that its rows' derivatives take (see
    // SetParameters).
    static constexpr int kDotQuads = 6;

    // Point k's rows without their angles.
    [[gnu::always_inline]] PointRows inputsOf(int k) const;
    // Rows gets point k's angles from the memo, or computes and keeps them.
    [[gnu::always_inline]] void takeAngles(int k, PointRows& rows);
    // Point k's rows with their angles.
    [[gnu::always_inline]] PointRows rowsOf(int k);
    // The angles of points k and k + 1 at once (four lanes), or from the memo when it holds both.
    [[gnu::always_inline]] void anglesOfTwo(int k, PointRows& first, PointRows& second);
    // Whether the memo holds point k's n and w; then rows takes its angles.
    [[gnu::always_inline]] bool memoHolds(int k, PointRows& rows) const;
    // Keeps point k's n, w and angles in the memo.
    [[gnu::always_inline]] void keep(int k, const PointRows& rows);
    // The values and derivatives of the THETA and PHI rows of point k (lanes 0, 1) and of point next
    // (lanes 2, 3), which is k or k + 1, into values and rows[lane].
    [[gnu::always_inline]] void evaluatePoints(int k, int next, DoubleQuad& values, double* const (&rows)[4]);
    // EvaluateRows, built twice (see Solvers::HasWideVectors).
    [[gnu::always_inline]] void evaluateRowsOf(int first, int count, double* values, double* derivatives,
                                               int stride);
    TVX_WIDE_BUILD void wideEvaluateRows(int first, int count, double* values, double* derivatives,
                                         int stride);
    // take(row, value) for rows 0 .. rows - 1 in order.
    template <bool kWide, class Take> void forEachValue(int rows, Take&& take);
    // ChiSquare and Values, built twice (see Solvers::HasWideVectors).
    template <bool kWide> double chiSquareOf(const double* y, const double* sig, int rows);
    TVX_WIDE_BUILD double wideChiSquare(const double* y, const double* sig, int rows);
    template <bool kWide> void valuesOf(double* values);
    TVX_WIDE_BUILD void wideValues(double* values);

    const MeasuredPoint* m_points;
    int m_count;
    double* m_memo;
    double m_a[Solvers::kParameters] = {};
    // rows[i] is row i of R.
    Geometry::CVector3D m_rows[3];
    // m_dotCoefficients[q][c]: coordinate c's coefficients of the dot products in quad q, each pair of
    // rows of R or of its derivatives twice, so that a quad serves two points.
    DoubleQuad m_dotCoefficients[kDotQuads][3];
};

} // namespace Quorix::Device::Projector

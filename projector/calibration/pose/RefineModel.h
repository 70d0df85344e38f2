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
    // What the rows of point k (lanes 0 and 1: THETA, PHI) and of point next (lanes 2 and 3), which is
    // k or k + 1, need for their angles: w (in both lanes of a point) and n = (v, u).
    struct PointPair {
        DoubleQuad w;
        DoubleQuad n;
    };
    // Quads of the dot products of a point's position that its rows take (see SetParameters); the
    // first two give the values, all of them the derivatives.
    static constexpr int kValueQuads = 2;
    static constexpr int kDotQuads = 6;

    // The dot products of quads 0 .. count - 1 with the positions of points k and next, the points' w
    // and n from them, and their angles.
    [[gnu::always_inline]] void pointsOf(int k, int next, DoubleQuad* dots, int count, PointPair& pair,
                                         DoubleQuad& angles);
    // pointsOf without the angles.
    [[gnu::always_inline]] void projectionsOf(int k, int next, DoubleQuad* dots, int count, PointPair& pair);
    // The angles of points k and next from the memo when it holds both, or computed (four lanes at
    // once) and kept.
    [[gnu::always_inline]] void anglesOf(int k, int next, const PointPair& pair, DoubleQuad& angles);
    // Whether the memo holds the n and w of lanes lane, lane + 1 as point k's.
    [[gnu::always_inline]] bool memoHolds(int k, const PointPair& pair, int lane) const;
    // Keeps lanes lane, lane + 1 as point k's n, w and angles in the memo.
    [[gnu::always_inline]] void keep(int k, const PointPair& pair, const DoubleQuad& angles, int lane);
    // The values and derivatives of the rows of points k and next into values and rows[lane].
    [[gnu::always_inline]] void evaluatePoints(int k, int next, DoubleQuad& values, double* const (&rows)[4]);
    // EvaluateRows, built twice (see Solvers::HasWideVectors).
    [[gnu::always_inline]] void evaluateRowsOf(int first, int count, double* values, double* derivatives,
                                               int stride);
    TVX_WIDE_BUILD void wideEvaluateRows(int first, int count, double* values, double* derivatives,
                                         int stride);
    // take(row, value) for rows 0 .. rows - 1 in order, two points at a time.
    template <class Take> void forEachValue(int rows, Take&& take);
    // ChiSquare and Values, built twice.
    [[gnu::always_inline]] double chiSquareOf(const double* y, const double* sig, int rows);
    TVX_WIDE_BUILD double wideChiSquare(const double* y, const double* sig, int rows);
    [[gnu::always_inline]] void valuesOf(double* values);
    TVX_WIDE_BUILD void wideValues(double* values);

    const MeasuredPoint* m_points;
    int m_count;
    double* m_memo;
    double m_a[Solvers::kParameters] = {};
    // m_dotCoefficients[q][c]: coordinate c's coefficients of the dot products in quad q, each pair of
    // rows of R or of its derivatives twice, so that a quad serves two points.
    DoubleQuad m_dotCoefficients[kDotQuads][3];
};

} // namespace Quorix::Device::Projector

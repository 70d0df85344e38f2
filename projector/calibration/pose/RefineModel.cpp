#include "projector/calibration/pose/RefineModel.h"

#include "projector/calibration/pose/ArcTangent.h"
#include "projector/calibration/pose/PoseMath.h"
#include "projector/solvers/WideLoops.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Quorix::Device::Projector {

namespace {

// The correction coefficients, whose derivatives are 0.
constexpr int kCorrections[] = {7, 8, 9, 10, 11, 13, 14, 15};

} // namespace

RefineModel::RefineModel(const MeasuredPoint* points, int count, double* memo)
    : m_points(points), m_count(count), m_memo(memo) {
    // Every entry starts as true inputs with their angles (atan(-0 / 1) is -0).
    const double angle = FoldedArcTangent(-0.0, 1.0);
    for (int k = 0; memo != nullptr && k < count; ++k) {
        double* const entry = memo + kMemoStride * k;
        entry[0] = 0.0;
        entry[1] = 0.0;
        entry[2] = 1.0;
        entry[3] = angle;
        entry[4] = angle;
    }
}

void RefineModel::SetParameters(const double* a) {
    std::memcpy(m_a, a, sizeof m_a);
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
    m_derivatives[2][1] = m_rows[2];
    m_derivatives[2][2] = -m_rows[1];
}

inline bool RefineModel::memoHolds(int k, PointRows& rows) const {
    if (m_memo == nullptr) {
        return false;
    }
    const double* const entry = m_memo + kMemoStride * k;
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    if (bits(entry[0]) != bits(rows.n[0]) || bits(entry[1]) != bits(rows.n[1]) ||
        bits(entry[2]) != bits(rows.w)) {
        return false;
    }
    rows.angles = DoublePair{entry[3], entry[4]};
    return true;
}

inline void RefineModel::keep(int k, const PointRows& rows) {
    if (m_memo == nullptr) {
        return;
    }
    double* const entry = m_memo + kMemoStride * k;
    entry[0] = rows.n[0];
    entry[1] = rows.n[1];
    entry[2] = rows.w;
    entry[3] = rows.angles[0];
    entry[4] = rows.angles[1];
}

inline RefineModel::PointRows RefineModel::inputsOf(int k, bool withDerivatives) const {
    const double* const a = m_a;
    const Geometry::CVector3D& p = m_points[k].world;
    PointRows rows;
    rows.zp = Dot(m_rows[2], p);
    rows.w = a[5] * rows.zp + 1.0;
    rows.rp = DoublePair{Dot(m_rows[1], p), Dot(m_rows[0], p)};
    rows.n = DoublePair{a[5] * rows.rp[0] + a[4], a[5] * rows.rp[1] + a[3]};
    for (int j = 0; withDerivatives && j < 3; ++j) {
        rows.dw[j] = a[5] * Dot(m_derivatives[j][2], p);
    }
    return rows;
}

inline RefineModel::PointRows RefineModel::rowsOf(int k, bool withDerivatives) {
    PointRows rows = inputsOf(k, withDerivatives);
    if (!memoHolds(k, rows)) {
        rows.angles = FoldedArcTangents(-rows.n, DoublePair{rows.w, rows.w});
        keep(k, rows);
    }
    return rows;
}

inline void RefineModel::anglesOfTwo(int k, PointRows& first, PointRows& second) {
    // Both from the memo, or both computed (the same bits as the memo would give).
    if (memoHolds(k, first) && memoHolds(k + 1, second)) {
        return;
    }
    const DoubleQuad y = {-first.n[0], -first.n[1], -second.n[0], -second.n[1]};
    const DoubleQuad x = {first.w, first.w, second.w, second.w};
    DoubleQuad angles;
    FoldedArcTangents(y, x, angles);
    first.angles = DoublePair{angles[0], angles[1]};
    second.angles = DoublePair{angles[2], angles[3]};
    keep(k, first);
    keep(k + 1, second);
}

inline DoublePair RefineModel::evaluatePoint(int k, const PointRows& rows, double* theta, double* phi) const {
    const double* const a = m_a;
    const MeasuredPoint& point = m_points[k];
    // Lane 0 the THETA row (v, a4), lane 1 the PHI row (u, a3).
    const DoublePair factor = {a[kThetaFactor], a[kPhiFactor]};
    const DoublePair values = factor * rows.angles - DoublePair{point.theta, point.phi};
    if (theta == nullptr) {
        return values;
    }
    const Geometry::CVector3D& p = point.world;
    const DoublePair n = rows.n;
    const double w = rows.w;
    // d atan(-n / w) = (n dw - w dn) / (n^2 + w^2)
    const DoublePair scale = factor / (n * n + w * w);
    for (int j = 0; j < 3; ++j) {
        const DoublePair dn = a[5] * DoublePair{Dot(m_derivatives[j][1], p), Dot(m_derivatives[j][0], p)};
        const DoublePair d = scale * (n * rows.dw[j] - w * dn);
        theta[j] = d[0];
        phi[j] = d[1];
    }
    const DoublePair offsetDerivative = -scale * w;
    theta[3] = 0.0;
    theta[4] = offsetDerivative[0];
    phi[3] = offsetDerivative[1];
    phi[4] = 0.0;
    const DoublePair distanceDerivative = scale * (n * rows.zp - w * rows.rp);
    theta[5] = distanceDerivative[0];
    phi[5] = distanceDerivative[1];
    // Each entry written once (a cleared block first costs more than the few stores).
    for (const int l : kCorrections) {
        theta[l] = 0.0;
        phi[l] = 0.0;
    }
    theta[kPhiFactor] = 0.0;
    theta[kThetaFactor] = rows.angles[0];
    phi[kPhiFactor] = rows.angles[1];
    phi[kThetaFactor] = 0.0;
    return values;
}

double RefineModel::Evaluate(int row, double* derivatives) {
    const PointRows rows = rowsOf(row / 2, derivatives != nullptr);
    // The other row's derivatives go to scratch.
    double other[Solvers::kParameters];
    double* const scratch = derivatives != nullptr ? other : nullptr;
    const bool phi = row % 2 == 1;
    return evaluatePoint(row / 2, rows, phi ? scratch : derivatives,
                         phi ? derivatives : scratch)[phi ? 1 : 0];
}

void RefineModel::EvaluateRows(int first, int count, double* values, double* derivatives, int stride) {
    for (int b = 0; b < count;) {
        const int row = first + b;
        double* const d = derivatives + b * stride;
        if (row % 2 == 0 && b + 1 < count) {
            const PointRows rows = rowsOf(row / 2, derivatives != nullptr);
            const DoublePair pair = evaluatePoint(row / 2, rows, d, d + stride);
            values[b] = pair[0];
            values[b + 1] = pair[1];
            b += 2;
        } else {
            values[b] = Evaluate(row, d);
            ++b;
        }
    }
}

// The values of rows 0 .. rows - 1 as Evaluate gives them, a point at a time, or two (kWide).
template <bool kWide, class Take> void RefineModel::forEachValue(int rows, Take&& take) {
    const double* const a = m_a;
    const auto takePoint = [&](int k, const PointRows& pointRows) {
        const MeasuredPoint& point = m_points[k];
        take(2 * k, a[kThetaFactor] * pointRows.angles[0] - point.theta);
        if (2 * k + 1 < rows) {
            take(2 * k + 1, a[kPhiFactor] * pointRows.angles[1] - point.phi);
        }
    };
    int k = 0;
    if constexpr (kWide) {
        for (; 2 * k + 3 < rows; k += 2) {
            PointRows first = inputsOf(k, false);
            PointRows second = inputsOf(k + 1, false);
            anglesOfTwo(k, first, second);
            takePoint(k, first);
            takePoint(k + 1, second);
        }
    }
    for (; 2 * k < rows; ++k) {
        takePoint(k, rowsOf(k, false));
    }
}

template <bool kWide> double RefineModel::chiSquareOf(const double* y, const double* sig, int rows) {
    double chiSquare = 0.0;
    forEachValue<kWide>(rows, [&](int row, double value) {
        const double dy = y[row] - value;
        const double weight = Solvers::WeightOf(sig[row]);
        chiSquare += dy * dy * weight;
    });
    return chiSquare;
}

double RefineModel::wideChiSquare(const double* y, const double* sig, int rows) {
    return chiSquareOf<true>(y, sig, rows);
}

double RefineModel::ChiSquare(const double* y, const double* sig, int rows) {
    return Solvers::HasWideVectors() ? wideChiSquare(y, sig, rows) : chiSquareOf<false>(y, sig, rows);
}

template <bool kWide> void RefineModel::valuesOf(double* values) {
    forEachValue<kWide>(2 * m_count, [values](int row, double value) { values[row] = value; });
}

void RefineModel::wideValues(double* values) {
    valuesOf<true>(values);
}

void RefineModel::Values(double* values) {
    if (Solvers::HasWideVectors()) {
        wideValues(values);
    } else {
        valuesOf<false>(values);
    }
}

} // namespace Quorix::Device::Projector

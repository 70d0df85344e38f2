#include "projector/calibration/pose/RefineModel.h"

#include "projector/calibration/pose/ArcTangent.h"
#include "projector/calibration/pose/PoseMath.h"
#include "projector/solvers/WideLoops.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Quorix::Device::Projector {

namespace {

// Row lane of the 4 x 4 matrix whose columns are c0 .. c3 to rows[lane] + offset, for lanes 0 .. 3.
[[gnu::always_inline]] inline void storeTransposed(const DoubleQuad& c0, const DoubleQuad& c1,
                                                   const DoubleQuad& c2, const DoubleQuad& c3,
                                                   double* const (&rows)[4], int offset) {
    const DoubleQuad low01 = __builtin_shufflevector(c0, c1, 0, 4, 2, 6);
    const DoubleQuad high01 = __builtin_shufflevector(c0, c1, 1, 5, 3, 7);
    const DoubleQuad low23 = __builtin_shufflevector(c2, c3, 0, 4, 2, 6);
    const DoubleQuad high23 = __builtin_shufflevector(c2, c3, 1, 5, 3, 7);
    const DoubleQuad row0 = __builtin_shufflevector(low01, low23, 0, 1, 4, 5);
    const DoubleQuad row1 = __builtin_shufflevector(high01, high23, 0, 1, 4, 5);
    const DoubleQuad row2 = __builtin_shufflevector(low01, low23, 2, 3, 6, 7);
    const DoubleQuad row3 = __builtin_shufflevector(high01, high23, 2, 3, 6, 7);
    std::memcpy(rows[0] + offset, &row0, sizeof row0);
    std::memcpy(rows[1] + offset, &row1, sizeof row1);
    std::memcpy(rows[2] + offset, &row2, sizeof row2);
    std::memcpy(rows[3] + offset, &row3, sizeof row3);
}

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
    // The three-angle rotation of the geometry library, written out with its derivatives:
    // derivatives[j][i] is row i of dR / da_j.
    m_rows[0] = {c2 * c1, c2 * s1, -s2};
    m_rows[1] = {s3 * s2 * c1 - c3 * s1, s3 * s2 * s1 + c3 * c1, s3 * c2};
    m_rows[2] = {c3 * s2 * c1 + s3 * s1, c3 * s2 * s1 - s3 * c1, c3 * c2};
    Geometry::CVector3D derivatives[3][3];
    derivatives[0][0] = {-c2 * s1, c2 * c1, 0.0};
    derivatives[0][1] = {-s3 * s2 * s1 - c3 * c1, s3 * s2 * c1 - c3 * s1, 0.0};
    derivatives[0][2] = {-c3 * s2 * s1 + s3 * c1, c3 * s2 * c1 + s3 * s1, 0.0};
    derivatives[1][0] = {-s2 * c1, -s2 * s1, -c2};
    derivatives[1][1] = {s3 * c2 * c1, s3 * c2 * s1, -s3 * s2};
    derivatives[1][2] = {c3 * c2 * c1, c3 * c2 * s1, -c3 * s2};
    derivatives[2][0] = {0.0, 0.0, 0.0};
    derivatives[2][1] = m_rows[2];
    derivatives[2][2] = -m_rows[1];
    // The pairs: (R1, R0) gives (v, u); (R2, dR2 / da0) w and its first derivative, then w's other two;
    // then (v, u)'s derivatives by a0, a1 and a2.
    const Geometry::CVector3D* const pairs[kDotQuads][2] = {
        {&m_rows[1], &m_rows[0]},
        {&m_rows[2], &derivatives[0][2]},
        {&derivatives[1][2], &derivatives[2][2]},
        {&derivatives[0][1], &derivatives[0][0]},
        {&derivatives[1][1], &derivatives[1][0]},
        {&derivatives[2][1], &derivatives[2][0]},
    };
    for (int q = 0; q < kDotQuads; ++q) {
        const Geometry::CVector3D& first = *pairs[q][0];
        const Geometry::CVector3D& second = *pairs[q][1];
        m_dotCoefficients[q][0] = DoubleQuad{first.x, second.x, first.x, second.x};
        m_dotCoefficients[q][1] = DoubleQuad{first.y, second.y, first.y, second.y};
        m_dotCoefficients[q][2] = DoubleQuad{first.z, second.z, first.z, second.z};
    }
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

inline RefineModel::PointRows RefineModel::inputsOf(int k) const {
    const double* const a = m_a;
    const Geometry::CVector3D& p = m_points[k].world;
    PointRows rows;
    rows.w = a[5] * Dot(m_rows[2], p) + 1.0;
    rows.n = DoublePair{a[5] * Dot(m_rows[1], p) + a[4], a[5] * Dot(m_rows[0], p) + a[3]};
    return rows;
}

inline void RefineModel::takeAngles(int k, PointRows& rows) {
    if (!memoHolds(k, rows)) {
        rows.angles = FoldedArcTangents(-rows.n, DoublePair{rows.w, rows.w});
        keep(k, rows);
    }
}

inline RefineModel::PointRows RefineModel::rowsOf(int k) {
    PointRows rows = inputsOf(k);
    takeAngles(k, rows);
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

inline void RefineModel::evaluatePoints(int k, int next, DoubleQuad& values, double* const (&rows)[4]) {
    const double* const a = m_a;
    const MeasuredPoint& point = m_points[k];
    const MeasuredPoint& nextPoint = m_points[next];
    const Geometry::CVector3D& p = point.world;
    const Geometry::CVector3D& q = nextPoint.world;
    // The dot products as Dot takes them, the coordinates of point k in lanes 0 and 1.
    const DoubleQuad x = {p.x, p.x, q.x, q.x};
    const DoubleQuad y = {p.y, p.y, q.y, q.y};
    const DoubleQuad z = {p.z, p.z, q.z, q.z};
    DoubleQuad dots[kDotQuads];
    for (int l = 0; l < kDotQuads; ++l) {
        dots[l] = m_dotCoefficients[l][0] * x + m_dotCoefficients[l][1] * y + m_dotCoefficients[l][2] * z;
    }
    // Lanes 0 and 2 the THETA rows (v, a4), 1 and 3 the PHI rows (u, a3).
    const DoubleQuad zp = __builtin_shufflevector(dots[1], dots[1], 0, 0, 2, 2);
    const DoubleQuad rp = dots[0];
    const DoubleQuad w = a[5] * zp + 1.0;
    const DoubleQuad n = a[5] * rp + DoubleQuad{a[4], a[3], a[4], a[3]};

    PointRows first{w[0], DoublePair{n[0], n[1]}, {}};
    PointRows second{w[2], DoublePair{n[2], n[3]}, {}};
    if (next == k) {
        takeAngles(k, first);
        second.angles = first.angles;
    } else {
        anglesOfTwo(k, first, second);
    }
    const DoubleQuad angles = {first.angles[0], first.angles[1], second.angles[0], second.angles[1]};
    const DoubleQuad factor = {a[kThetaFactor], a[kPhiFactor], a[kThetaFactor], a[kPhiFactor]};
    values = factor * angles - DoubleQuad{point.theta, point.phi, nextPoint.theta, nextPoint.phi};

    // d atan(-n / w) = (n dw - w dn) / (n^2 + w^2)
    const DoubleQuad scale = factor / (n * n + w * w);
    const DoubleQuad dw[3] = {a[5] * __builtin_shufflevector(dots[1], dots[1], 1, 1, 3, 3),
                              a[5] * __builtin_shufflevector(dots[2], dots[2], 0, 0, 2, 2),
                              a[5] * __builtin_shufflevector(dots[2], dots[2], 1, 1, 3, 3)};
    DoubleQuad d[3];
    for (int j = 0; j < 3; ++j) {
        const DoubleQuad dn = a[5] * dots[3 + j];
        d[j] = scale * (n * dw[j] - w * dn);
    }
    const DoubleQuad offsetDerivative = -scale * w;
    const DoubleQuad distanceDerivative = scale * (n * zp - w * rp);
    // Each row's entries four at a time: 0 .. 3 the angles' and a3's (THETA rows 0), 4 .. 7 a4's (PHI
    // rows 0), the distance's and a6's (the PHI angle), 8 .. 11 corrections, 12 .. 15 a12's (the THETA
    // angle) and corrections.
    const DoubleQuad zero = {};
    // Lanes 0 and 2 from the first, 1 and 3 from the second: the THETA rows' and the PHI rows' entries.
    const DoubleQuad phiOffset = __builtin_shufflevector(zero, offsetDerivative, 0, 5, 2, 7);
    const DoubleQuad thetaOffset = __builtin_shufflevector(offsetDerivative, zero, 0, 5, 2, 7);
    const DoubleQuad phiAngle = __builtin_shufflevector(zero, angles, 0, 5, 2, 7);
    const DoubleQuad thetaAngle = __builtin_shufflevector(angles, zero, 0, 5, 2, 7);
    storeTransposed(d[0], d[1], d[2], phiOffset, rows, 0);
    storeTransposed(thetaOffset, distanceDerivative, phiAngle, zero, rows, 4);
    storeTransposed(zero, zero, zero, zero, rows, 8);
    storeTransposed(thetaAngle, zero, zero, zero, rows, 12);
}

double RefineModel::Evaluate(int row, double* derivatives) {
    double value = 0.0;
    double scratch[Solvers::kParameters];
    EvaluateRows(row, 1, &value, derivatives != nullptr ? derivatives : scratch, Solvers::kParameters);
    return value;
}

inline void RefineModel::evaluateRowsOf(int first, int count, double* values, double* derivatives,
                                        int stride) {
    // The rows of a point the block leaves out go to scratch.
    double scratch[4][Solvers::kParameters];
    DoubleQuad quad;
    for (int b = 0; b < count;) {
        const int row = first + b;
        const int k = row / 2;
        if (row % 2 == 0 && b + 3 < count) {
            double* const rows[4] = {derivatives + b * stride, derivatives + (b + 1) * stride,
                                     derivatives + (b + 2) * stride, derivatives + (b + 3) * stride};
            evaluatePoints(k, k + 1, quad, rows);
            std::memcpy(values + b, &quad, sizeof quad);
            b += 4;
            continue;
        }
        // Point k's rows in the block: its THETA row from an even first row, its PHI row to the end.
        const int end = std::min(count, b + 2 - row % 2);
        double* rows[4] = {scratch[0], scratch[1], scratch[2], scratch[3]};
        for (int r = b; r < end; ++r) {
            rows[(first + r) % 2] = derivatives + r * stride;
        }
        evaluatePoints(k, k, quad, rows);
        for (int r = b; r < end; ++r) {
            values[r] = quad[(first + r) % 2];
        }
        b = end;
    }
}

void RefineModel::wideEvaluateRows(int first, int count, double* values, double* derivatives, int stride) {
    evaluateRowsOf(first, count, values, derivatives, stride);
}

void RefineModel::EvaluateRows(int first, int count, double* values, double* derivatives, int stride) {
    if (Solvers::HasWideVectors()) {
        wideEvaluateRows(first, count, values, derivatives, stride);
    } else {
        evaluateRowsOf(first, count, values, derivatives, stride);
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
            PointRows first = inputsOf(k);
            PointRows second = inputsOf(k + 1);
            anglesOfTwo(k, first, second);
            takePoint(k, first);
            takePoint(k + 1, second);
        }
    }
    for (; 2 * k < rows; ++k) {
        takePoint(k, rowsOf(k));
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

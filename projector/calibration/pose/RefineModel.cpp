#include "projector/calibration/pose/RefineModel.h"

#include "projector/calibration/pose/ArcTangent.h"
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
    // The three-angle rotation of the geometry library, written out with its derivatives: rows[i] is
    // row i of R, derivatives[j][i] row i of dR / da_j.
    Geometry::CVector3D rows[3];
    rows[0] = {c2 * c1, c2 * s1, -s2};
    rows[1] = {s3 * s2 * c1 - c3 * s1, s3 * s2 * s1 + c3 * c1, s3 * c2};
    rows[2] = {c3 * s2 * c1 + s3 * s1, c3 * s2 * s1 - s3 * c1, c3 * c2};
    Geometry::CVector3D derivatives[3][3];
    derivatives[0][0] = {-c2 * s1, c2 * c1, 0.0};
    derivatives[0][1] = {-s3 * s2 * s1 - c3 * c1, s3 * s2 * c1 - c3 * s1, 0.0};
    derivatives[0][2] = {-c3 * s2 * s1 + s3 * c1, c3 * s2 * c1 + s3 * s1, 0.0};
    derivatives[1][0] = {-s2 * c1, -s2 * s1, -c2};
    derivatives[1][1] = {s3 * c2 * c1, s3 * c2 * s1, -s3 * s2};
    derivatives[1][2] = {c3 * c2 * c1, c3 * c2 * s1, -c3 * s2};
    derivatives[2][0] = {0.0, 0.0, 0.0};
    derivatives[2][1] = rows[2];
    derivatives[2][2] = -rows[1];
    // The pairs: (R1, R0) gives (v, u); (R2, dR2 / da0) w and its first derivative, then w's other two;
    // then (v, u)'s derivatives by a0, a1 and a2.
    const Geometry::CVector3D* const pairs[kDotQuads][2] = {
        {&rows[1], &rows[0]},
        {&rows[2], &derivatives[0][2]},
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

inline bool RefineModel::memoHolds(int k, const PointPair& pair, int lane) const {
    if (m_memo == nullptr) {
        return false;
    }
    const double* const entry = m_memo + kMemoStride * k;
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    return bits(entry[0]) == bits(pair.n[lane]) && bits(entry[1]) == bits(pair.n[lane + 1]) &&
           bits(entry[2]) == bits(pair.w[lane]);
}

inline void RefineModel::keep(int k, const PointPair& pair, const DoubleQuad& angles, int lane) {
    if (m_memo == nullptr) {
        return;
    }
    double* const entry = m_memo + kMemoStride * k;
    entry[0] = pair.n[lane];
    entry[1] = pair.n[lane + 1];
    entry[2] = pair.w[lane];
    entry[3] = angles[lane];
    entry[4] = angles[lane + 1];
}

inline void RefineModel::pointsOf(int k, int next, DoubleQuad* dots, int count, PointPair& pair,
                                  DoubleQuad& angles) {
    projectionsOf(k, next, dots, count, pair);
    anglesOf(k, next, pair, angles);
}

inline void RefineModel::projectionsOf(int k, int next, DoubleQuad* dots, int count, PointPair& pair) {
    const Geometry::CVector3D& p = m_points[k].world;
    const Geometry::CVector3D& q = m_points[next].world;
    // As Dot takes them: (x products + y products) + z products.
    const DoubleQuad x = {p.x, p.x, q.x, q.x};
    const DoubleQuad y = {p.y, p.y, q.y, q.y};
    const DoubleQuad z = {p.z, p.z, q.z, q.z};
    for (int l = 0; l < count; ++l) {
        dots[l] = m_dotCoefficients[l][0] * x + m_dotCoefficients[l][1] * y + m_dotCoefficients[l][2] * z;
    }
    const double* const a = m_a;
    // Lanes 0 and 2 the THETA rows (v, a4), 1 and 3 the PHI rows (u, a3).
    pair.w = a[5] * __builtin_shufflevector(dots[1], dots[1], 0, 0, 2, 2) + 1.0;
    pair.n = a[5] * dots[0] + DoubleQuad{a[4], a[3], a[4], a[3]};
}

inline void RefineModel::anglesOf(int k, int next, const PointPair& pair, DoubleQuad& angles) {
    // Both from the memo, or both computed (the same bits as the memo would give).
    if (memoHolds(k, pair, 0) && memoHolds(next, pair, 2)) {
        const double* const entry = m_memo + kMemoStride * k;
        const double* const nextEntry = m_memo + kMemoStride * next;
        angles = DoubleQuad{entry[3], entry[4], nextEntry[3], nextEntry[4]};
        return;
    }
    FoldedArcTangents(-pair.n, pair.w, angles);
    keep(k, pair, angles, 0);
    keep(next, pair, angles, 2);
}

inline void RefineModel::evaluatePoints(int k, int next, DoubleQuad& values, double* const (&rows)[4]) {
    const double* const a = m_a;
    const MeasuredPoint& point = m_points[k];
    const MeasuredPoint& nextPoint = m_points[next];
    DoubleQuad dots[kDotQuads];
    PointPair pair;
    DoubleQuad angles;
    pointsOf(k, next, dots, kDotQuads, pair, angles);
    const DoubleQuad zp = __builtin_shufflevector(dots[1], dots[1], 0, 0, 2, 2);
    const DoubleQuad rp = dots[0];
    const DoubleQuad w = pair.w;
    const DoubleQuad n = pair.n;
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
    // Each row's entries four at a time: 0 .. 3 by the angles and a3 (0 in THETA rows); 4 .. 7 by a4 (0
    // in PHI rows), the distance, a6 (the PHI angle, 0 in THETA rows) and a correction; 8 .. 11 by
    // corrections; 12 .. 15 by a12 (the THETA angle, 0 in PHI rows) and corrections, which take 0.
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

template <class Take> void RefineModel::forEachValue(int rows, Take&& take) {
    const double* const a = m_a;
    const auto takePoint = [&](int k, double thetaAngle, double phiAngle) {
        const MeasuredPoint& point = m_points[k];
        take(2 * k, a[kThetaFactor] * thetaAngle - point.theta);
        if (2 * k + 1 < rows) {
            take(2 * k + 1, a[kPhiFactor] * phiAngle - point.phi);
        }
    };
    const int points = (rows + 1) / 2;
    const auto takePair = [&](int k, int next, const DoubleQuad& angles) {
        takePoint(k, angles[0], angles[1]);
        if (next != k) {
            takePoint(next, angles[2], angles[3]);
        }
    };
    int k = 0;
    // Two pairs at a time: the second's projections and angles start while the first's wait on their
    // divisions.
    for (; k + 3 < points; k += 4) {
        DoubleQuad dots[2][kValueQuads];
        PointPair pairs[2];
        DoubleQuad angles[2];
        projectionsOf(k, k + 1, dots[0], kValueQuads, pairs[0]);
        projectionsOf(k + 2, k + 3, dots[1], kValueQuads, pairs[1]);
        anglesOf(k, k + 1, pairs[0], angles[0]);
        anglesOf(k + 2, k + 3, pairs[1], angles[1]);
        takePair(k, k + 1, angles[0]);
        takePair(k + 2, k + 3, angles[1]);
    }
    for (; k < points; k += 2) {
        // The last point goes with itself.
        const int next = k + 1 < points ? k + 1 : k;
        DoubleQuad dots[kValueQuads];
        PointPair pair;
        DoubleQuad angles;
        pointsOf(k, next, dots, kValueQuads, pair, angles);
        takePair(k, next, angles);
    }
}

inline double RefineModel::chiSquareOf(const double* y, const double* sig, int rows) {
    double chiSquare = 0.0;
    forEachValue(rows, [&](int row, double value) {
        const double dy = y[row] - value;
        const double weight = Solvers::WeightOf(sig[row]);
        chiSquare += dy * dy * weight;
    });
    return chiSquare;
}

double RefineModel::wideChiSquare(const double* y, const double* sig, int rows) {
    return chiSquareOf(y, sig, rows);
}

double RefineModel::ChiSquare(const double* y, const double* sig, int rows) {
    return Solvers::HasWideVectors() ? wideChiSquare(y, sig, rows) : chiSquareOf(y, sig, rows);
}

inline void RefineModel::valuesOf(double* values) {
    forEachValue(2 * m_count, [values](int row, double value) { values[row] = value; });
}

void RefineModel::wideValues(double* values) {
    valuesOf(values);
}

void RefineModel::Values(double* values) {
    if (Solvers::HasWideVectors()) {
        wideValues(values);
    } else {
        valuesOf(values);
    }
}

} // namespace Quorix::Device::Projector

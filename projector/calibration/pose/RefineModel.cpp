#include "projector/calibration/pose/RefineModel.h"

#include "projector/calibration/pose/PoseMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Quorix::Device::Projector {

namespace {

// The angle of atan(-n / w) in [-pi/2, pi/2].
double foldedAngleOf(double n, double w) {
    return FoldedAngle(std::atan2(-n, w));
}

// The correction coefficients, whose derivatives are 0.
constexpr int kCorrections[] = {7, 8, 9, 10, 11, 13, 14, 15};

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

RefineModel::RefineModel(const MeasuredPoint* points, int count, double* memo)
    : m_points(points), m_count(count), m_memo(memo) {
    // Every entry starts as a true pair of inputs and their angle.
    const double n = 0.0;
    const double w = 1.0;
    const double angle = foldedAngleOf(n, w);
    for (int row = 0; memo != nullptr && row < 2 * count; ++row) {
        memo[3 * row] = n;
        memo[3 * row + 1] = w;
        memo[3 * row + 2] = angle;
    }
}

void RefineModel::SetParameters(const double* a) {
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
    m_derivatives[2][1] = m_rows[2];
    m_derivatives[2][2] = -m_rows[1];
}

inline double RefineModel::angleOf(int row, double n, double w) {
    if (m_memo == nullptr) {
        return foldedAngleOf(n, w);
    }
    double* const entry = m_memo + 3 * row;
    if (sameBits(entry[0], n) && sameBits(entry[1], w)) {
        return entry[2];
    }
    const double angle = foldedAngleOf(n, w);
    entry[0] = n;
    entry[1] = w;
    entry[2] = angle;
    return angle;
}

inline RefineModel::Shared RefineModel::sharedOf(const Geometry::CVector3D& p) const {
    const double* a = m_a;
    Shared shared;
    shared.zp = Dot(m_rows[2], p);
    shared.w = a[5] * shared.zp + 1.0;
    for (int j = 0; j < 3; ++j) {
        shared.dw[j] = a[5] * Dot(m_derivatives[j][2], p);
    }
    return shared;
}

template <bool kPhi>
inline double RefineModel::evaluateRow(int row, const Shared& shared, double* derivatives) {
    const double* a = m_a;
    const MeasuredPoint& point = m_points[row / 2];
    const Geometry::CVector3D& p = point.world;
    // The PHI row works on u and a3, the THETA row on v and a4.
    constexpr int axis = kPhi ? 0 : 1;
    const double offset = kPhi ? a[3] : a[4];
    const double factor = a[kPhi ? kPhiFactor : kThetaFactor];
    const double measured = kPhi ? point.phi : point.theta;

    const double rp = Dot(m_rows[axis], p);
    const double zp = shared.zp;
    const double n = a[5] * rp + offset;
    const double w = shared.w;
    const double angle = angleOf(row, n, w);
    if (derivatives != nullptr) {
        // d atan(-n / w) = (n dw - w dn) / (n^2 + w^2)
        const double scale = factor / (n * n + w * w);
        for (int j = 0; j < 3; ++j) {
            const double dn = a[5] * Dot(m_derivatives[j][axis], p);
            derivatives[j] = scale * (n * shared.dw[j] - w * dn);
        }
        const double offsetDerivative = -scale * w;
        derivatives[3] = kPhi ? offsetDerivative : 0.0;
        derivatives[4] = kPhi ? 0.0 : offsetDerivative;
        derivatives[5] = scale * (n * zp - w * rp);
        // Each entry written once (a cleared block first costs more than the few stores).
        for (const int l : kCorrections) {
            derivatives[l] = 0.0;
        }
        derivatives[kPhiFactor] = kPhi ? angle : 0.0;
        derivatives[kThetaFactor] = kPhi ? 0.0 : angle;
    }
    return factor * angle - measured;
}

double RefineModel::Evaluate(int row, double* derivatives) {
    const Shared shared = sharedOf(m_points[row / 2].world);
    return row % 2 == 1 ? evaluateRow<true>(row, shared, derivatives)
                        : evaluateRow<false>(row, shared, derivatives);
}

void RefineModel::EvaluateRows(int first, int count, double* values, double* derivatives, int stride) {
    for (int b = 0; b < count;) {
        const int row = first + b;
        double* const d = derivatives + b * stride;
        if (row % 2 == 0 && b + 1 < count) {
            const Shared shared = sharedOf(m_points[row / 2].world);
            values[b] = evaluateRow<false>(row, shared, d);
            values[b + 1] = evaluateRow<true>(row + 1, shared, d + stride);
            b += 2;
        } else {
            values[b] = Evaluate(row, d);
            ++b;
        }
    }
}

// Evaluate's arithmetic for both rows of a point, which share R2 . p and w.
template <class Take> void RefineModel::forEachValue(int rows, Take&& take) {
    const double* a = m_a;
    for (int row = 0; row < rows; row += 2) {
        const MeasuredPoint& point = m_points[row / 2];
        const Geometry::CVector3D& p = point.world;
        const double w = a[5] * Dot(m_rows[2], p) + 1.0;
        const double thetaAngle = angleOf(row, a[5] * Dot(m_rows[1], p) + a[4], w);
        take(row, a[kThetaFactor] * thetaAngle - point.theta);
        if (row + 1 < rows) {
            const double phiAngle = angleOf(row + 1, a[5] * Dot(m_rows[0], p) + a[3], w);
            take(row + 1, a[kPhiFactor] * phiAngle - point.phi);
        }
    }
}

double RefineModel::ChiSquare(const double* y, const double* sig, int rows) {
    double chiSquare = 0.0;
    forEachValue(rows, [&](int row, double value) {
        const double dy = y[row] - value;
        const double weight = 1.0 / (sig[row] * sig[row]);
        chiSquare += dy * dy * weight;
    });
    return chiSquare;
}

void RefineModel::Values(double* values) {
    forEachValue(2 * m_count, [values](int row, double value) { values[row] = value; });
}

} // namespace Quorix::Device::Projector

#include "platform/rudave/PointBestFitMatrix.h"

#include <Eigen/Dense>

namespace {

Eigen::Vector3d toEigen(const Vector& v) {
    return {v.x, v.y, v.z};
}

} // namespace

void PointBestFitMatrix::ClearPs() {
    m_pairs.clear();
    m_transform.SetIdentity();
    m_solved = false;
}

void PointBestFitMatrix::AddPoint(const Vector& p1, const Vector& p2, const Vector& weights) {
    if (m_pairs.empty()) {
        m_pairs.reserve(64);
    }
    m_pairs.push_back({p1, p2, (weights.x + weights.y + weights.z) / 3.0});
}

int PointBestFitMatrix::Solve() {
    m_transform.SetIdentity();
    m_solved = false;
    if (m_pairs.size() < 3) {
        return 0;
    }
    // One pass of weighted sums over the pairs of positive weight, taken relative to the first pair
    // so that far-off points keep their precision. 0·x is 0 for a finite x and NaN otherwise: a NaN
    // or infinity anywhere in the input reaches `poison` or the sums, which are checked once.
    const Eigen::Vector3d origin1 = toEigen(m_pairs.front().p1);
    const Eigen::Vector3d origin2 = toEigen(m_pairs.front().p2);
    int weighted = 0;
    double total = 0.0;
    double poison = 0.0;
    Eigen::Vector3d sum1 = Eigen::Vector3d::Zero();
    Eigen::Vector3d sum2 = Eigen::Vector3d::Zero();
    Eigen::Matrix3d cross = Eigen::Matrix3d::Zero();
    for (const Pair& pair : m_pairs) {
        const Eigen::Vector3d d1 = toEigen(pair.p1) - origin1;
        const Eigen::Vector3d d2 = toEigen(pair.p2) - origin2;
        poison += 0.0 * (d1.sum() + d2.sum() + pair.weight);
        if (pair.weight > 0.0) {
            ++weighted;
            total += pair.weight;
            const Eigen::Vector3d w2 = pair.weight * d2;
            sum1 += pair.weight * d1;
            sum2 += w2;
            cross.noalias() += w2 * d1.transpose();
        }
    }
    if (weighted < 3) {
        return 0;
    }
    const Eigen::Vector3d mean1 = sum1 / total;
    const Eigen::Vector3d mean2 = sum2 / total;
    cross.noalias() -= total * mean2 * mean1.transpose();
    if (!(poison == 0.0) || !cross.allFinite() || !mean1.allFinite() || !mean2.allFinite()) {
        return 0;
    }
    // The cross-covariance of the centred pairs: below rank two, the points do not fix a rotation.
    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(cross, Eigen::ComputeFullU | Eigen::ComputeFullV);
    const Eigen::Vector3d extents = svd.singularValues(); // descending
    if (!(extents(0) > 0.0) || extents(1) <= 1e-12 * extents(0)) {
        return 0;
    }
    Eigen::Matrix3d sign = Eigen::Matrix3d::Identity();
    if ((svd.matrixV() * svd.matrixU().transpose()).determinant() < 0.0) {
        sign(2, 2) = -1.0;
    }
    const Eigen::Matrix3d rotation = svd.matrixV() * sign * svd.matrixU().transpose();
    const Eigen::Vector3d translation = (origin1 + mean1) - rotation * (origin2 + mean2);
    if (!translation.allFinite()) {
        return 0;
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m_transform.M[r][c] = rotation(r, c);
        }
        m_transform.M[r][3] = translation(r);
    }
    m_solved = true;
    return 1;
}

void PointBestFitMatrix::GetResiduals(DoubleArray& residuals) const {
    residuals.RemoveAll();
    if (!m_solved) {
        return;
    }
    for (const Pair& pair : m_pairs) {
        residuals.Add((m_transform * pair.p2 - pair.p1).Length());
    }
}

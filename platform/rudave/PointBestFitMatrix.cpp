#include "platform/rudave/PointBestFitMatrix.h"

#include <Eigen/Dense>

#include <cmath>

namespace {

Eigen::Vector3d toEigen(const Vector& v) {
    return {v.x, v.y, v.z};
}

bool finite(const Vector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

void PointBestFitMatrix::ClearPs() {
    m_pairs.clear();
    m_transform.SetIdentity();
    m_solved = false;
}

void PointBestFitMatrix::AddPoint(const Vector& p1, const Vector& p2, const Vector& weights) {
    m_pairs.push_back({p1, p2, (weights.x + weights.y + weights.z) / 3.0});
}

int PointBestFitMatrix::Solve() {
    m_transform.SetIdentity();
    m_solved = false;
    double total = 0.0;
    Eigen::Vector3d centre1 = Eigen::Vector3d::Zero();
    Eigen::Vector3d centre2 = Eigen::Vector3d::Zero();
    int weighted = 0;
    for (const Pair& pair : m_pairs) {
        if (!finite(pair.p1) || !finite(pair.p2) || !std::isfinite(pair.weight)) {
            return 0;
        }
        if (pair.weight > 0.0) {
            ++weighted;
            total += pair.weight;
            centre1 += pair.weight * toEigen(pair.p1);
            centre2 += pair.weight * toEigen(pair.p2);
        }
    }
    if (weighted < 3 || !std::isfinite(total)) {
        return 0;
    }
    centre1 /= total;
    centre2 /= total;

    // Cross-covariance of the centred pairs: below rank two, the points do not fix a rotation.
    Eigen::Matrix3d cross = Eigen::Matrix3d::Zero();
    for (const Pair& pair : m_pairs) {
        if (pair.weight > 0.0) {
            cross += pair.weight * (toEigen(pair.p2) - centre2) * (toEigen(pair.p1) - centre1).transpose();
        }
    }
    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(cross, Eigen::ComputeFullU | Eigen::ComputeFullV);
    const Eigen::Vector3d extents = svd.singularValues(); // descending
    if (!extents.allFinite() || !(extents(0) > 0.0) || extents(1) <= 1e-12 * extents(0)) {
        return 0;
    }
    Eigen::Matrix3d sign = Eigen::Matrix3d::Identity();
    if ((svd.matrixV() * svd.matrixU().transpose()).determinant() < 0.0) {
        sign(2, 2) = -1.0;
    }
    const Eigen::Matrix3d rotation = svd.matrixV() * sign * svd.matrixU().transpose();
    const Eigen::Vector3d translation = centre1 - rotation * centre2;
    if (!rotation.allFinite() || !translation.allFinite()) {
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

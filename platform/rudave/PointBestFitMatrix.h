// The weighted rigid transform T that carries the second point of each pair onto the first
// (T·p2 ≈ p1), in the least-squares sense, and the residual |T·p2 - p1| of every pair.
#pragma once

#include "platform/rudave/GenVec.h"
#include "platform/rudave/OptimizationParameters.h"
#include "platform/rudave/Transform.h"
#include "platform/rudave/Vector.h"

#include <vector>

class PointBestFitMatrix {
public:
    // The fit is closed-form: the parameters and the option flag are kept for the callers only.
    void SetParameters(const OptimizationParameters& parameters) { m_parameters = parameters; }
    void SetSolverOptionFlag(bool flag) { m_optionFlag = flag; }

    void ClearPs();
    // A pair's weight is the mean of the three weights given.
    void AddPoint(const Vector& p1, const Vector& p2, const Vector& weights);
    std::size_t GetNumPoints() const { return m_pairs.size(); }

    // 1 when fitted; 0 (transform identity, no residuals) with fewer than three pairs of positive
    // weight, when the centred points do not span a plane (their cross-covariance has rank below
    // two), or on input that is not finite.
    int Solve();
    const Transform& GetTransform() const { return m_transform; }
    // |T·p2 - p1| of every pair added, in order; none before a successful Solve.
    void GetResiduals(DoubleArray& residuals) const;

private:
    struct Pair {
        Vector p1;
        Vector p2;
        double weight;
    };

    std::vector<Pair> m_pairs;
    Transform m_transform;
    bool m_solved = false;
    OptimizationParameters m_parameters;
    bool m_optionFlag = false;
};

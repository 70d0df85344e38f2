// When the simplification of a newer-encoding copy removes point i: its successor j is the same
// lit point, the next distinct point k after j is more than 10 words away, the nearest distinct
// point p before i lies elsewhere, and the directions p -> i and j -> k differ by less than 0.3
// radians (their atan2 angles compared in single precision).
#pragma once

#include "projector/trajectory/PointRecord.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Quorix::Device::Projector {

// Whether a step of (x, y) words reaches beyond 10 words on either axis.
inline bool Apart(int x, int y) {
    constexpr int kNear = 10;
    return std::abs(y) > kNear || std::abs(x) > kNear;
}

// Every condition but the one on the directions.
inline bool MayCollapse(const BYTE* p, const BYTE* i, const BYTE* j, const BYTE* k) {
    using namespace PointRecord;
    return Same(j, i) && Flags(i) != 0 && !SamePlace(p, i) && Apart(Phi(k) - Phi(j), Theta(k) - Theta(j));
}

// The condition on the directions (x1, y1) of p -> i and (x2, y2) of j -> k as written, with both
// arc tangents.
inline bool DirectionsAgreeByAngles(int x1, int y1, int x2, int y2) {
    constexpr float kTolerance = 0.3f;
    constexpr float kFullTurn = 6.28318530717958647692f;
    const auto a1 = static_cast<float>(std::atan2(double(y1), double(x1)));
    const auto a2 = static_cast<float>(std::atan2(double(y2), double(x2)));
    const float delta = std::fabs(a1 - a2);
    return delta < kTolerance || kFullTurn - delta < kTolerance;
}

// The same decision for directions of at most 65,535 words per axis, neither of length 0:
// directions clearly less or more than 0.3 radians apart are told apart from their cross and dot
// products (exact in 64 bits), tan(0.2898) = 0.298 and tan(0.3105) = 0.321; only near the bound
// are the arc tangents formed.
inline bool DirectionsAgree(int x1, int y1, int x2, int y2) {
    const std::int64_t dot = std::int64_t{x1} * x2 + std::int64_t{y1} * y2;
    const std::int64_t signedCross = std::int64_t{x1} * y2 - std::int64_t{y1} * x2;
    const std::int64_t cross = signedCross < 0 ? -signedCross : signedCross;
    if (dot <= 0) {
        return false;
    }
    if (cross * 1000 < dot * 298) {
        return true;
    }
    if (cross * 1000 > dot * 321) {
        return false;
    }
    return DirectionsAgreeByAngles(x1, y1, x2, y2);
}

// The rule as written.
inline bool CollapsesByAngles(const BYTE* p, const BYTE* i, const BYTE* j, const BYTE* k) {
    using namespace PointRecord;
    return MayCollapse(p, i, j, k) && DirectionsAgreeByAngles(Phi(i) - Phi(p), Theta(i) - Theta(p),
                                                              Phi(k) - Phi(j), Theta(k) - Theta(j));
}

// The same decision with the quick test of the directions.
inline bool Collapses(const BYTE* p, const BYTE* i, const BYTE* j, const BYTE* k) {
    using namespace PointRecord;
    return MayCollapse(p, i, j, k) &&
           DirectionsAgree(Phi(i) - Phi(p), Theta(i) - Theta(p), Phi(k) - Phi(j), Theta(k) - Theta(j));
}

} // namespace Quorix::Device::Projector

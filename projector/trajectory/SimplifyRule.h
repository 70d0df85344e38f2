// When the simplification of a newer-encoding copy removes point i: its successor j is the same
// lit point, the next distinct point k after j is more than 10 words away, the nearest distinct
// point p before i lies elsewhere, and the directions p -> i and j -> k differ by less than 0.3
// radians (compared in single precision).
#pragma once

#include "projector/trajectory/PointRecord.h"

#include <cmath>
#include <cstdlib>

namespace Quorix::Device::Projector {

inline bool Collapses(const BYTE* p, const BYTE* i, const BYTE* j, const BYTE* k) {
    using namespace PointRecord;
    constexpr float kTolerance = 0.3f;
    constexpr float kFullTurn = 6.28318530717958647692f;
    constexpr int kNear = 10;
    if (!Same(j, i) || Flags(i) == 0 || SamePlace(p, i)) {
        return false;
    }
    if (std::abs(Theta(k) - Theta(j)) <= kNear && std::abs(Phi(k) - Phi(j)) <= kNear) {
        return false;
    }
    const auto a1 = static_cast<float>(std::atan2(double(Theta(i) - Theta(p)), double(Phi(i) - Phi(p))));
    const auto a2 = static_cast<float>(std::atan2(double(Theta(k) - Theta(j)), double(Phi(k) - Phi(j))));
    const float delta = std::fabs(a1 - a2);
    return delta < kTolerance || kFullTurn - delta < kTolerance;
}

} // namespace Quorix::Device::Projector

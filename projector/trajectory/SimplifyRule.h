// When the simplification of a newer-encoding copy removes point i: its successor j is the same
// lit point, the next distinct point k after j is more than 10 words away, the nearest distinct
// point p before i lies elsewhere, and the directions p -> i and j -> k differ by less than 0.3
// radians (their atan2 angles compared in single precision).
#pragma once

#include "projector/trajectory/PointRecord.h"

#include <cmath>
#include <cstdlib>

namespace Quorix::Device::Projector {

// Every condition but the one on the directions.
inline bool MayCollapse(const BYTE* p, const BYTE* i, const BYTE* j, const BYTE* k) {
    using namespace PointRecord;
    constexpr int kNear = 10;
    return Same(j, i) && Flags(i) != 0 && !SamePlace(p, i) &&
           (std::abs(Theta(k) - Theta(j)) > kNear || std::abs(Phi(k) - Phi(j)) > kNear);
}

// The rule as written, with both arc tangents.
inline bool CollapsesByAngles(const BYTE* p, const BYTE* i, const BYTE* j, const BYTE* k) {
    using namespace PointRecord;
    constexpr float kTolerance = 0.3f;
    constexpr float kFullTurn = 6.28318530717958647692f;
    if (!MayCollapse(p, i, j, k)) {
        return false;
    }
    const auto a1 = static_cast<float>(std::atan2(double(Theta(i) - Theta(p)), double(Phi(i) - Phi(p))));
    const auto a2 = static_cast<float>(std::atan2(double(Theta(k) - Theta(j)), double(Phi(k) - Phi(j))));
    const float delta = std::fabs(a1 - a2);
    return delta < kTolerance || kFullTurn - delta < kTolerance;
}

// The same decision: directions clearly less or more than 0.3 radians apart (by 0.01) are told
// apart from their cross and dot products; only near the bound are the arc tangents formed.
inline bool Collapses(const BYTE* p, const BYTE* i, const BYTE* j, const BYTE* k) {
    using namespace PointRecord;
    if (!MayCollapse(p, i, j, k)) {
        return false;
    }
    const double x1 = Phi(i) - Phi(p);
    const double y1 = Theta(i) - Theta(p);
    const double x2 = Phi(k) - Phi(j);
    const double y2 = Theta(k) - Theta(j);
    const double dot = x1 * x2 + y1 * y2;
    const double cross = std::fabs(x1 * y2 - y1 * x2);
    constexpr double kTanBelow = 0.298; // tan(0.2898)
    constexpr double kTanAbove = 0.321; // tan(0.3105)
    if (dot > 0 && cross < kTanBelow * dot) {
        return true;
    }
    if (dot <= 0 || cross > kTanAbove * dot) {
        return false;
    }
    return CollapsesByAngles(p, i, j, k);
}

} // namespace Quorix::Device::Projector

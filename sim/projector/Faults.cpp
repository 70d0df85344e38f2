/*
 * Keeps faults in the order they were added. Take spends the first match that has calls left, so a
 * later duplicate waits its turn.
 */
#include "sim/projector/Faults.h"

#include <algorithm>

namespace Sim::Projector {

void Faults::Add(FaultKind kind, FaultTarget target, std::optional<unsigned> count) {
    m_faults.push_back({kind, target, count});
}

bool Faults::Take(FaultKind kind, FaultTarget target) {
    const auto hit = std::find_if(m_faults.begin(), m_faults.end(), [&](const Fault& f) {
        // An empty count reads as 1 and so never runs out.
        return f.kind == kind && f.target == target && f.remaining.value_or(1) > 0;
    });
    if (hit == m_faults.end()) {
        return false;
    }
    if (hit->remaining) {
        --*hit->remaining;
    }
    return true;
}

} // namespace Sim::Projector

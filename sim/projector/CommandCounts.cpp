/*
 * Tallies Transact calls by the first byte they sent. Violations and calls with absent or empty
 * sent bytes are skipped, and a byte that never occurs gets no map entry.
 */
#include "sim/projector/CommandCounts.h"

namespace Sim::Projector {

std::map<BYTE, unsigned> CountCommands(const std::vector<PortEvent>& events, std::uint64_t fromMs,
                                       std::uint64_t toMs) {
    std::map<BYTE, unsigned> counts;
    for (const PortEvent& e : events) {
        if (e.call && e.call->call == "Transact" && e.call->sent && !e.call->sent->empty() && e.t >= fromMs &&
            e.t < toMs) {
            ++counts[e.call->sent->front()];
        }
    }
    return counts;
}

} // namespace Sim::Projector

/*
 * Collects finished JSON lines under a mutex and sorts them only for printing, since threads can
 * add them out of time order.
 */
#include "tools/feskardemo/Transcript.h"

#include <algorithm>

namespace feskardemo {

std::int64_t Transcript::MsAt(Clock::time_point at) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(at - m_start).count();
}

void Transcript::Add(std::int64_t t, std::string json) {
    std::lock_guard hold(m_mutex);
    m_lines.push_back({t, std::move(json)});
}

void Transcript::Print(std::FILE* out) const {
    std::vector<Line> lines;
    {
        std::lock_guard hold(m_mutex);
        // Printing from a copy keeps slow output from holding up threads that add lines.
        lines = m_lines;
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.t < b.t; });
    for (const Line& line : lines) {
        std::fprintf(out, "%s\n", line.json.c_str());
    }
    std::fflush(out);
}

} // namespace feskardemo

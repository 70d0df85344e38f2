// The demo's transcript: JSON lines from several threads, each stamped with the milliseconds since
// the demo started, printed ordered by that time.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace feskardemo {

class Transcript {
public:
    using Clock = std::chrono::steady_clock;

    std::int64_t MsAt(Clock::time_point at) const;
    std::int64_t NowMs() const { return MsAt(Clock::now()); }

    // A line whose JSON text starts with its "t" field at `t`; callable from any thread.
    void Add(std::int64_t t, std::string json);
    // Every line so far, ordered by time (lines of the same time keep their order).
    void Print(std::FILE* out) const;

private:
    struct Line {
        std::int64_t t;
        std::string json;
    };

    Clock::time_point m_start = Clock::now();
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

} // namespace feskardemo

// The headless side of the progress and status windows: every title, message and progress report
// they get is kept (for tests), echoed to standard error (at most ten lines a second), and shown
// to an abort hook, which may set StopNow as a user pressing the window's abort button would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tvx {

struct ProgressReport {
    enum class Kind { title, message, progress, closed };
    Kind kind = Kind::message;
    int job = -1; // the reporting job's index in its aggregator, -1 for a window's own texts
    int total = 0;
    int position = 0;
    std::string text;
};

// Returns true to abort; reportCount counts the messages and progress reports since the last title.
using ProgressAbortHook = std::function<bool(const ProgressReport& report, std::size_t reportCount)>;

class ProgressJournal {
public:
    // The journal keeps the latest reports only: an endless search reports without end.
    static constexpr std::size_t kKeptReports = 100000;

    static ProgressJournal& Instance();

    // Thread-safe. A title starts a new count for the hook.
    void Record(ProgressReport report);
    std::vector<ProgressReport> Reports() const;
    void Clear();
    void SetAbortHook(ProgressAbortHook hook);
    void SetEcho(bool echo);

private:
    void Echo(const ProgressReport& report);

    mutable std::mutex m_lock;
    std::deque<ProgressReport> m_reports;
    ProgressAbortHook m_hook;
    std::size_t m_sinceTitle = 0;
    bool m_echo = true;
    std::uint64_t m_echoSecond = 0;
    int m_echoedThisSecond = 0;
};

// Installs an abort hook for the lifetime of this object and empties the journal; removes it after.
class ScopedProgressAbortHook {
public:
    explicit ScopedProgressAbortHook(ProgressAbortHook hook);
    ~ScopedProgressAbortHook();
    ScopedProgressAbortHook(const ScopedProgressAbortHook&) = delete;
    ScopedProgressAbortHook& operator=(const ScopedProgressAbortHook&) = delete;
};

} // namespace tvx

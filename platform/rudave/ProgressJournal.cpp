/*
 * Record takes every report through one path: under the mutex it updates the count since the last
 * title, echoes the report and appends it to a bounded queue, then it calls the abort hook
 * unlocked. A hook that returns true raises StopNow; nothing here lowers it again.
 * ScopedProgressAbortHook ties a hook to a scope on the shared instance.
 */
#include "platform/rudave/ProgressJournal.h"

#include "platform/rudave/StopNow.h"
#include "platform/win32/Clock.h"

#include <cstdio>

namespace tvx {

ProgressJournal& ProgressJournal::Instance() {
    static ProgressJournal journal;
    return journal;
}

void ProgressJournal::Record(ProgressReport report) {
    ProgressAbortHook hook;
    std::size_t count = 0;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        // A title sets the count to 0, so the next report reaches the hook with 1.
        m_sinceTitle = report.kind == ProgressReport::Kind::title ? 0 : m_sinceTitle + 1;
        count = m_sinceTitle;
        Echo(report);
        m_reports.push_back(report);
        if (m_reports.size() > kKeptReports) {
            m_reports.pop_front();
        }
        // The hook is copied under the lock, so SetAbortHook may replace m_hook while this copy
        // runs.
        hook = m_hook;
    }
    // Outside the lock: a hook may look at the journal.
    if (hook && hook(report, count)) {
        StopNow = true;
    }
}

// Runs with m_lock held by Record, which protects the echo counters; taking the lock here would
// deadlock.
void ProgressJournal::Echo(const ProgressReport& report) {
    if (!m_echo || report.kind == ProgressReport::Kind::closed) {
        return;
    }
    const std::uint64_t second = CurrentClock().NowMs() / 1000;
    if (second != m_echoSecond) {
        m_echoSecond = second;
        m_echoedThisSecond = 0;
    }
    // Lines beyond the tenth in one clock second are dropped from the echo only; Record still
    // keeps them.
    if (m_echoedThisSecond >= 10) {
        return;
    }
    ++m_echoedThisSecond;
    if (report.kind == ProgressReport::Kind::progress) {
        std::fprintf(stderr, "job %d: %d/%d %s\n", report.job, report.position, report.total,
                     report.text.c_str());
    } else {
        std::fprintf(stderr, "%s\n", report.text.c_str());
    }
}

std::vector<ProgressReport> ProgressJournal::Reports() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return {m_reports.begin(), m_reports.end()};
}

void ProgressJournal::Clear() {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_reports.clear();
    m_sinceTitle = 0;
}

void ProgressJournal::SetAbortHook(ProgressAbortHook hook) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_hook = std::move(hook);
}

void ProgressJournal::SetEcho(bool echo) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_echo = echo;
}

ScopedProgressAbortHook::ScopedProgressAbortHook(ProgressAbortHook hook) {
    // Emptying comes first, so the new hook starts from a count of zero.
    ProgressJournal::Instance().Clear();
    ProgressJournal::Instance().SetAbortHook(std::move(hook));
}

ScopedProgressAbortHook::~ScopedProgressAbortHook() {
    ProgressJournal::Instance().SetAbortHook(nullptr);
}

} // namespace tvx

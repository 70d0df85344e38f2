/*
 * Times an object's lifetime on the steady clock, which changes to the system time do not affect;
 * when logging is on, the destructor traces the name and elapsed seconds, as in "name: 1.500000
 * s".
 */
#include "platform/rudave/MonitorDuration.h"

#include "platform/rudave/TVXTrace.h"

#include <cstdio>

MonitorDuration::MonitorDuration(const char* name, bool log)
    : m_name(name), m_log(log), m_start(std::chrono::steady_clock::now()) {}

MonitorDuration::~MonitorDuration() {
    if (m_log) {
        char seconds[64];
        std::snprintf(seconds, sizeof seconds, ": %.6f s", GetElapsedSeconds());
        TVXTrace::Write(m_name + seconds);
    }
}

double MonitorDuration::GetElapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

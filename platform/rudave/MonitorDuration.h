// Times a scope. With a log, the name and the elapsed seconds go to the trace sink when the scope
// ends.
#pragma once

#include <chrono>
#include <string>

class MonitorDuration {
public:
    MonitorDuration(const char* name, bool log);
    ~MonitorDuration();
    MonitorDuration(const MonitorDuration&) = delete;
    MonitorDuration& operator=(const MonitorDuration&) = delete;

    double GetElapsedSeconds() const;

private:
    std::string m_name;
    bool m_log;
    std::chrono::steady_clock::time_point m_start;
};

// The steps of an orvalis-host-sim script, run against a simulated host; every frame and event is
// printed as one JSON line.
#pragma once

#include "sim/common/ChildProgram.h"
#include "sim/orvalishost/OrvalisHost.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace tvx::sim {

class HostScript {
public:
    HostScript(OrvalisHost& host, ChildProgram* child, Millis timeout, std::FILE* transcript);

    // Runs one line; false when the step failed. Unknown steps are usage errors (`badLine`).
    bool Run(const std::string& line, bool& badLine);
    // Prints the frames not printed yet.
    void Flush();
    void PrintEnd(bool ok, int failedStep);
    void PrintEvent(const std::string& json);

private:
    bool expect(const std::string& className, Millis timeout);

    OrvalisHost& m_host;
    ChildProgram* m_child;
    Millis m_timeout;
    std::FILE* m_transcript;
    std::size_t m_printed = 0;
    std::size_t m_expectFrom = 0;
    bool m_closedPrinted = false;
    std::int64_t m_start;
};

} // namespace tvx::sim

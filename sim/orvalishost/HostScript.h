// The steps of an orvalis-host-sim script, run against a simulated host; every frame and event is
// printed as one JSON line.
#pragma once

#include "sim/common/ChildProgram.h"
#include "sim/orvalishost/OrvalisHost.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace tvx::sim {

class HostScript {
public:
    HostScript(OrvalisHost& host, ChildProgram* child, Millis timeout, std::FILE* transcript);

    // What a failed step waited for (or the form of a bad line), what came instead, and why the
    // wait ended without it (the time-out, the program's end, the connection closed).
    struct Failure {
        std::string expected;
        std::string came;
        std::string cause;
    };

    // Runs one line; false when the step failed. Unknown steps are usage errors (`badLine`).
    bool Run(const std::string& line, bool& badLine);
    // Why the last step failed; empty when it did not.
    const Failure& LastFailure() const { return m_failure; }
    // Prints the frames not printed yet.
    void Flush();
    // The end line; a failed step is named with what it expected and what came.
    void PrintEnd(bool ok, int failedStep);
    void PrintEvent(const std::string& json);
    // A printer of its own for some frames: the line to print for the frame ("" prints nothing), or
    // nothing to print it as usual.
    using FramePrinter = std::function<std::optional<std::string>(const HostFrame& frame, std::int64_t t)>;
    void SetFramePrinter(FramePrinter printer) { m_framePrinter = std::move(printer); }
    // Where events go instead of standard output and the transcript.
    using EventSink = std::function<void(const std::string& json)>;
    void SetEventSink(EventSink sink) { m_eventSink = std::move(sink); }

private:
    bool expect(const std::string& className, Millis timeout);
    // The classes the instrument sent from frame `from` on, or "nothing".
    std::string receivedSince(std::size_t from) const;
    bool failed(std::string expected, std::string came, std::string cause = {});
    // Why a wait for the instrument ended without what it waited for.
    std::string waitCause() const;
    bool badStep(bool& badLine, std::string expected, std::string came);

    OrvalisHost& m_host;
    ChildProgram* m_child;
    Millis m_timeout;
    std::FILE* m_transcript;
    std::size_t m_printed = 0;
    std::size_t m_expectFrom = 0;
    bool m_closedPrinted = false;
    std::int64_t m_start;
    FramePrinter m_framePrinter;
    EventSink m_eventSink;
    Failure m_failure;
};

// The fields of a frame's packet as a field trace prints them (FieldTrace.h), or nothing for a
// frame that is no known packet.
std::optional<std::string> FieldsOf(const HostFrame& frame);

} // namespace tvx::sim

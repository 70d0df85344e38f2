// The process's trace sink: diagnostic lines of the solvers and duration monitors. Without a sink
// the lines are dropped.
#pragma once

#include <functional>
#include <string>

class TVXTrace {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Replaces the sink; an empty one drops the lines.
    static void SetSink(Sink sink);
    static bool HasSink();
    static void Write(const std::string& line);
};

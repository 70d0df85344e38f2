// A program started by the simulated host, as the host starts a reader: with its command line,
// extra environment variables and its standard output and error sent to a file (or inherited).
#pragma once

#include "sim/common/LoopbackSockets.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace tvx::sim {

class ChildProgram {
public:
    // The environment is this process's, with `environment` replacing variables of the same name.
    // outputPath empty: the program writes to this process's standard output and error.
    ChildProgram(const std::string& path, const std::vector<std::string>& arguments,
                 const std::vector<std::pair<std::string, std::string>>& environment,
                 const std::string& outputPath);
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;
    // Kills the program when it still runs.
    ~ChildProgram();

    // The exit status (or 128 + signal), or none when the program still runs after the timeout.
    std::optional<int> WaitExit(Millis timeout);

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

} // namespace tvx::sim

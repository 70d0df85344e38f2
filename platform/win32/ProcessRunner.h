// Runs a program with an argument vector (no command processor), its output going to this
// program's standard output, and waits for it to end. Tests put a recorder in its place.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tvx {

// The program's exit code; -1 when it could not be started or did not end normally.
using ProcessRunner = std::function<int(const std::vector<std::string>& argv)>;

int RunProcess(const std::vector<std::string>& argv);
// Replaces the runner (an empty one restores the real one); the previous runner.
ProcessRunner SetProcessRunner(ProcessRunner runner);

} // namespace tvx

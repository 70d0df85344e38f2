// Runs a command line as a person runs it from a shell and reads what it prints: how tests run the
// project's programs and tools.
#pragma once

#include "testing/CommandRun.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tvx::test {

// Where a command's standard error goes.
enum class ErrorOutput {
    drop,  // nowhere
    merge, // into its standard output, in the order it came
    keep,  // into CommandRun::errors
    pass,  // to the test's own standard error
};

// Each member has an initializer, so that a test names only those it sets ({.input = "..."}).
struct RunOptions {
    std::string input = {}; // all that the command reads on its standard input
    ErrorOutput errors = ErrorOutput::drop;
    std::string folder = {}; // its working folder; empty: the test's own
};

// A command line run by /bin/sh in a process group of its own, with the test's environment; its
// standard output is read as it comes.
class StartedCommand {
public:
    explicit StartedCommand(const std::string& command, const RunOptions& options = {});
    // A command not finished is killed, every process of its group with it, and waited for.
    ~StartedCommand();
    StartedCommand(const StartedCommand&) = delete;
    StartedCommand& operator=(const StartedCommand&) = delete;

    // The next line it prints, without its end; nothing once its output has ended.
    std::optional<std::string> ReadLine();
    // Reads the rest of its output and waits for it to exit; the run holds all it printed, the
    // lines ReadLine gave included.
    CommandRun Finish();

private:
    bool ReadMore(); // false at the end of the output
    int Wait();      // its exit code, or -1

    pid_t m_pid = -1;
    int m_output = -1; // the read end of its standard output
    int m_errors = -1; // the file of its standard error (ErrorOutput::keep)
    std::string m_text;
    std::size_t m_lineStart = 0; // where the line that ReadLine gives next starts
};

CommandRun RunCommand(const std::string& command, const RunOptions& options = {});

// The program and its arguments as a command line, each word quoted for the shell.
std::string CommandLine(const std::string& program, const std::vector<std::string>& arguments);

} // namespace tvx::test

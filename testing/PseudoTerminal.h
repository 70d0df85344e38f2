// A program run at a pseudo-terminal, as a person runs it at theirs: the terminal is its standard
// input, output and error, and the test types its lines. Every wait is bounded.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tvx::test {

class TerminalSession {
public:
    // What a wait allows by default: far more than any program here needs, so that only a hang ends it.
    static constexpr std::chrono::milliseconds kLimit{60000};

    // Starts the program with the arguments and the test's environment, changed by `environment`
    // (NAME=VALUE each). Whether it started shows in Finish.
    TerminalSession(const std::string& program, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {});
    // A program still running is killed with everything it started.
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Reads its output until `text` appears after what the previous wait found; false when the limit
    // passed or its output ended first.
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit = kLimit);
    // Types the line and Enter.
    void Type(const std::string& line);
    // Ends its input, as Ctrl-D does at the start of a line.
    void EndInput();
    // Reads its output until it ends and waits for it; its exit code, or -1 when it did not end by
    // itself within the limit (it is killed then) or did not start.
    int Finish(std::chrono::milliseconds limit = kLimit);
    // All it wrote so far, the echo of what was typed included.
    const std::string& Output() const { return m_output; }

private:
    enum class Read { data, nothing, ended };
    // Reads what comes within the milliseconds.
    Read readFor(int ms);
    void kill();

    pid_t m_pid = -1;
    int m_terminal = -1; // the controlling side of the pseudo-terminal
    std::string m_output;
    std::size_t m_found = 0; // where the next wait starts looking
};

} // namespace tvx::test

/*
 * Starts a program on a new pseudo-terminal and talks to it through the controlling side. WaitFor
 * and Finish both take output in through readFor, which appends it to one buffer. WaitFor searches
 * that buffer from a mark that it moves past each match, so successive waits must name their texts
 * in the order in which they appear. Once the child has been collected, by Finish or by kill,
 * m_pid is -1 and it is neither signalled nor waited for again.
 */
#include "testing/PseudoTerminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tvx::test {
namespace {

using Clock = std::chrono::steady_clock;

// The time left for poll, held between 0 and 1000 ms. A deadline already past gives 0, because
// poll takes a negative value as no limit; with 60000 ms left it gives 1000, and the caller's loop
// asks again.
int msUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1000));
}

// The test's environment with the changes: a NAME=VALUE replaces the variable of that name.
std::vector<std::string> changedEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // The name keeps its '=', so that the change AB=1 replaces AB=0 but leaves ABC=0 alone.
        const std::string name = variable.substr(0, variable.find('=') + 1);
        if (std::none_of(changes.begin(), changes.end(),
                         [&](const std::string& change) { return change.rfind(name, 0) == 0; })) {
            result.push_back(variable);
        }
    }
    result.insert(result.end(), changes.begin(), changes.end());
    return result;
}

// The list ends in the null pointer that execve needs. The pointers lead into the strings
// themselves, so the vector must outlive them and stay unchanged.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

TerminalSession::TerminalSession(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment) {
    // Everything the child needs is made before the fork: after it, the child only calls exec.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> variables = changedEnvironment(environment);
    const std::vector<char*> argv = pointersTo(words);
    const std::vector<char*> envp = pointersTo(variables);
    // forkpty gives the child a session of its own, so its pid is also the number of its process
    // group, which kill relies on. When the fork fails the pid is -1, and Finish then returns -1
    // at once.
    const pid_t pid = ::forkpty(&m_terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    m_pid = pid;
}

TerminalSession::~TerminalSession() {
    kill();
    if (m_terminal >= 0) {
        ::close(m_terminal);
    }
}

// Waits for output and takes in one read of at most 4096 bytes. Read::nothing means that the
// caller may try again, Read::ended that no more will come.
TerminalSession::Read TerminalSession::readFor(int ms) {
    if (m_terminal < 0) {
        return Read::ended;
    }
    pollfd fd{m_terminal, POLLIN, 0};
    const int ready = ::poll(&fd, 1, ms);
    if (ready <= 0) {
        return Read::nothing;
    }
    char bytes[4096];
    const ssize_t n = ::read(m_terminal, bytes, sizeof bytes);
    if (n > 0) {
        m_output.append(bytes, static_cast<std::size_t>(n));
        return Read::data;
    }
    // The end (EIO): every copy of the terminal's other side is closed.
    return n < 0 && errno == EINTR ? Read::nothing : Read::ended;
}

bool TerminalSession::WaitFor(const std::string& text, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (true) {
        // Searching before looking at the clock finds text that is already in the buffer even with
        // a limit of zero. Each search starts at the mark, not at the newest bytes, so a text
        // split over two reads is found as well.
        const std::size_t at = m_output.find(text, m_found);
        if (at != std::string::npos) {
            m_found = at + text.size();
            return true;
        }
        if (Clock::now() >= deadline || readFor(msUntil(deadline)) == Read::ended) {
            return false;
        }
    }
}

void TerminalSession::Type(const std::string& line) {
    const std::string typed = line + "\n";
    if (m_terminal >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(m_terminal, typed.data(), typed.size());
    }
}

void TerminalSession::EndInput() {
    const char endOfFile = 4; // Ctrl-D
    if (m_terminal >= 0) {
        // The terminal turns this byte into an end of input while it is in line mode; the program
        // does not read it as a character.
        [[maybe_unused]] const ssize_t n = ::write(m_terminal, &endOfFile, 1);
    }
}

int TerminalSession::Finish(std::chrono::milliseconds limit) {
    if (m_pid <= 0) {
        return -1;
    }
    const Clock::time_point deadline = Clock::now() + limit;
    bool reading = true;
    // Output is read on while waiting for the exit: a program that fills the terminal's buffer
    // would otherwise block in a write and never end.
    while (Clock::now() < deadline) {
        int status = 0;
        const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid) {
            m_pid = -1;
            // The exit can be noticed before the last output has been read, so what is still in
            // the terminal is fetched here without waiting.
            while (readFor(0) == Read::data) {
            }
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (ended < 0 && errno != EINTR) {
            break;
        }
        // Once its output has ended, the program is waited for in short steps.
        reading = reading && readFor(std::min(msUntil(deadline), 100)) != Read::ended;
        if (!reading) {
            ::poll(nullptr, 0, std::min(msUntil(deadline), 10));
        }
    }
    kill();
    return -1;
}

void TerminalSession::kill() {
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL); // its session's process group
        ::kill(m_pid, SIGKILL);
        int status = 0;
        // SIGKILL cannot be caught, so this wait needs no limit; it collects the child, which
        // would otherwise stay a zombie, and starts again when a signal interrupts it.
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
}

} // namespace tvx::test

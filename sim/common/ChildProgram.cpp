/*
 * Starts another program with posix_spawn and keeps hold of it until it has ended. The constructor
 * either leaves a started process in m_pid or throws. WaitExit collects the exit status once and
 * stores it, and the destructor uses that stored status to decide whether there is still a process
 * to kill.
 */
#include "sim/common/ChildProgram.h"

#include "sim/common/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tvx::sim {

ChildProgram::ChildProgram(const std::string& path, const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           const std::string& outputPath) {
    // The pointer lists for posix_spawn lead into string vectors, so each vector is filled
    // completely before its pointers are taken.
    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    // The given variables replace inherited ones of the same name: a program reads the first of two.
    const auto given = [&environment](std::string_view entry) {
        // Compares whole names: a given "PATH" drops "PATH=/bin" but keeps "PATHS=1".
        const std::string_view name = entry.substr(0, entry.find('='));
        return std::any_of(environment.begin(), environment.end(),
                           [name](const auto& variable) { return variable.first == name; });
    };
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
        if (!given(*e)) {
            envStrings.emplace_back(*e);
        }
    }
    for (const auto& [name, value] : environment) {
        envStrings.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& e : envStrings) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outputPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard error shares the opened file and its write position, so the two outputs do not
        // overwrite each other.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    const int result = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and does not report it through errno.
    if (result != 0) {
        m_pid = -1;
        throw std::runtime_error("cannot start " + path + ": " + std::strerror(result));
    }
}

ChildProgram::~ChildProgram() {
    // A stored status means the process was already collected, and its number may belong to
    // another one by now. Waiting after the kill leaves no zombie.
    if (m_pid > 0 && !m_status) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

std::optional<int> ChildProgram::WaitExit(Millis timeout) {
    if (m_status) {
        return m_status;
    }
    // The process descriptor becomes readable when the program ends.
    const UniqueFd process(static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0)));
    const RealDeadline deadline(timeout);
    while (true) {
        int status = 0;
        // Looks before it waits, so even a timeout of 0 finds a program that has ended.
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            // Exit code 3 gives 3; an end by signal 9 gives 137.
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_status;
        }
        if ((done < 0 && errno != EINTR) || !process.Valid() || deadline.Passed()) {
            return std::nullopt;
        }
        pollfd ended{process.Get(), POLLIN, 0};
        ::poll(&ended, 1, deadline.LeftMs());
    }
}

} // namespace tvx::sim

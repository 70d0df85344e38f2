/*
 * Starts a program from an argument vector and waits for its exit code, or passes the vector to a
 * replacement runner when one is installed. That replacement is shared by the whole process, so it
 * is read and swapped under one mutex.
 */
#include "platform/win32/ProcessRunner.h"

#include <cerrno>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>

extern char** environ;

namespace tvx {
namespace {

std::mutex g_lock;
ProcessRunner g_runner;

int spawnAndWait(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return -1;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int RunProcess(const std::vector<std::string>& argv) {
    ProcessRunner runner;
    {
        // The runner is copied under the lock and called after its release, so a long run blocks
        // no other caller and a runner may itself call SetProcessRunner.
        const std::lock_guard<std::mutex> hold(g_lock);
        runner = g_runner;
    }
    return runner ? runner(argv) : spawnAndWait(argv);
}

ProcessRunner SetProcessRunner(ProcessRunner runner) {
    const std::lock_guard<std::mutex> hold(g_lock);
    return std::exchange(g_runner, std::move(runner));
}

} // namespace tvx

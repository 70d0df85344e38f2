/*
 * Runs a command line in a shell, with its input in a memory file and its output in a pipe.
 * ReadLine and Finish both draw on ReadMore, which appends to m_text; ReadLine only moves a mark
 * through that text, so Finish can still hand over all of it. Finish moves the text out and
 * therefore comes last. A value of -1 stands for a closed descriptor or for no process, and Wait
 * sets it so that the destructor kills only a command nobody has waited for.
 */
#include "testing/RunCommand.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace tvx::test {
namespace {

// An unnamed file holding the bytes, to be read from its start; -1 when none could be made.
int FileWith(const std::string& bytes) {
    const int file = ::memfd_create("tvx-test-command", MFD_CLOEXEC);
    if (file < 0) {
        return -1;
    }
    // One write may take fewer bytes than offered, so the loop goes on from where the last one
    // stopped.
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t n = ::write(file, bytes.data() + written, bytes.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            ::close(file);
            return -1;
        }
    }
    ::lseek(file, 0, SEEK_SET);
    return file;
}

// Appends what one read of the file gives; false at its end or on an error.
bool ReadInto(int file, std::string& text) {
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(file, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (n == 0 || errno != EINTR) {
            return false;
        }
    }
}

// All the file holds, from its start.
std::string Contents(int file) {
    // The command wrote through a duplicate of this descriptor, and duplicates share one position,
    // so reading must first go back to the start.
    std::string text;
    ::lseek(file, 0, SEEK_SET);
    while (ReadInto(file, text)) {
    }
    return text;
}

// Resets the caller's variable, so that a second call on it does nothing.
void Close(int& file) {
    if (file >= 0) {
        ::close(file);
        file = -1;
    }
}

// Between single quotes the shell takes every character as it stands except the quote itself, for
// which the quoting is closed, an escaped quote added and the quoting reopened: it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

} // namespace

StartedCommand::StartedCommand(const std::string& command, const RunOptions& options) {
    int output[2];
    // Close-on-exec keeps the write end out of other programs started meanwhile, which would hold
    // off the end of the output. If no pipe can be made, the members stay at -1 and Finish reports
    // an empty run with exit code -1.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        return;
    }
    m_output = output[0];
    // A file, unlike a pipe, needs nobody to feed it while the output is being read, so large
    // input and large output cannot block each other.
    int input = FileWith(options.input);
    if (options.errors == ErrorOutput::keep) {
        m_errors = FileWith("");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    switch (options.errors) {
    case ErrorOutput::drop:
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        break;
    case ErrorOutput::merge:
        // The actions run in the order they were added: standard output is already the pipe here,
        // so both streams go into it.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        break;
    case ErrorOutput::keep:
        posix_spawn_file_actions_adddup2(&actions, m_errors, STDERR_FILENO);
        break;
    case ErrorOutput::pass:
        break;
    }
    // A folder that cannot be entered makes the spawn itself fail, so the command does not run and
    // its exit code is -1.
    if (!options.folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    }
    // A group of its own, so that a command left unfinished ends with everything it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    // posix_spawn wants pointers to non-const characters, so the words are held in strings of
    // their own.
    std::string shell = "sh", flag = "-c", line = command;
    char* argv[] = {shell.data(), flag.data(), line.data(), nullptr};
    const bool filesMade = input >= 0 && (options.errors != ErrorOutput::keep || m_errors >= 0);
    if (!filesMade || ::posix_spawn(&m_pid, "/bin/sh", &actions, &attributes, argv, environ) != 0) {
        // A failed spawn leaves the pid unspecified; -1 keeps the destructor from signalling a
        // process that is not ours.
        m_pid = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    Close(input);
    // While the test holds its own copy of the write end, the pipe never reports its end and
    // ReadMore would wait forever.
    Close(output[1]);
}

StartedCommand::~StartedCommand() {
    // The negative number addresses the whole group, which the spawn attributes numbered after the
    // shell's pid.
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        Wait();
    }
    Close(m_output);
    Close(m_errors);
}

std::optional<std::string> StartedCommand::ReadLine() {
    std::size_t end = m_text.find('\n', m_lineStart);
    while (end == std::string::npos && ReadMore()) {
        end = m_text.find('\n', m_lineStart);
    }
    if (end == std::string::npos) {
        // Nothing is left after the mark. An empty line does not come here, since its newline was
        // found: it is returned as an empty string.
        if (m_lineStart == m_text.size()) {
            return std::nullopt;
        }
        end = m_text.size(); // the last line, without its end
    }
    std::string line = m_text.substr(m_lineStart, end - m_lineStart);
    // Keeps the mark inside the text after a last line without a newline: for "last", end is 4 and
    // the mark stays 4. At 5 the next call would miss the test for the end, and substr would
    // throw.
    m_lineStart = std::min(end + 1, m_text.size());
    return line;
}

CommandRun StartedCommand::Finish() {
    // The output is drained before the wait, because a command blocked on a full pipe would not
    // exit.
    while (ReadMore()) {
    }
    const int exit = Wait();
    std::string errors = m_errors >= 0 ? Contents(m_errors) : std::string();
    Close(m_errors);
    return CommandRun(exit, std::move(m_text), std::move(errors));
}

bool StartedCommand::ReadMore() {
    if (m_output >= 0 && ReadInto(m_output, m_text)) {
        return true;
    }
    // Closing at the end makes every later call return false without reading.
    Close(m_output);
    return false;
}

// Gives -1 both for a command ended by a signal and for one that never started; in the second case
// the loop is not entered and ended keeps its first value.
int StartedCommand::Wait() {
    int status = 0;
    pid_t ended = -1;
    while (m_pid > 0 && (ended = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CommandRun RunCommand(const std::string& command, const RunOptions& options) {
    return StartedCommand(command, options).Finish();
}

std::string CommandLine(const std::string& program, const std::vector<std::string>& arguments) {
    std::string line = Quoted(program);
    for (const std::string& argument : arguments) {
        line += ' ';
        line += Quoted(argument);
    }
    return line;
}

} // namespace tvx::test

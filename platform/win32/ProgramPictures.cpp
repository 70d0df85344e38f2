// The channel is a stream of lines: the driver writes a file stem, the program answers the number
// of pictures it wrote, or "error: " and why.
#include "platform/win32/ProgramPictures.h"

#include "platform/win32/Display.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/detail/DisplayLink.h"
#include "platform/win32/detail/MessageQueue.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvx {
namespace {

constexpr const char* kChannelVariable = "TVX_PICTURES_FD";
constexpr const char* kFolderVariable = "TVX_PICTURES_DIR";
// Limits an unfinished line in either direction and is also the size of one read.
constexpr std::size_t kLongestLine = 128;

// A request or answer as it stands, without its line end; nothing while the line is incomplete.
std::optional<std::string> takeLine(std::string& received) {
    // Bytes after the line end stay in the buffer, so a line may arrive in pieces and several
    // lines may arrive at once.
    const std::size_t end = received.find('\n');
    if (end == std::string::npos) {
        return std::nullopt;
    }
    std::string line = received.substr(0, end);
    received.erase(0, end + 1);
    return line;
}

bool sendLine(int fd, const std::string& line) {
    const std::string text = line + "\n";
    // MSG_NOSIGNAL turns a closed peer into an error result instead of a SIGPIPE that would end
    // the process. A partial send counts as failure.
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// A stem names files in the pictures' folder only.
bool validStem(const std::string& stem) {
    // With no leading dot and no slash among the permitted characters, a stem cannot climb out of
    // the folder: "step-1" passes, "../x" does not.
    if (stem.empty() || stem.size() > 64 || stem.front() == '.') {
        return false;
    }
    for (const char c : stem) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// The program's end: read when its thread looks for messages; each request is answered by a thread
// message, so that what was posted before it has run when the pictures are drawn.
class PictureRequests final : public detail::QueueEventSource {
public:
    PictureRequests(int fd, std::string folder) : m_fd(fd), m_folder(std::move(folder)) {}

    void AppendPollFds(std::vector<pollfd>& fds) override { fds.push_back(pollfd{m_fd, POLLIN, 0}); }

    void OnPolled(const std::vector<pollfd>& fds, std::size_t first) override {
        // The entry at first is the one AppendPollFds added. A hang-up sets revents too, and the
        // read below then finds the end of the stream.
        if (fds[first].revents == 0) {
            return;
        }
        char buffer[kLongestLine];
        ssize_t n = 0;
        // Reads until the socket is empty. The last result decides what follows: 0 means the other
        // end is closed, while -1 with EAGAIN only means that nothing more has come yet.
        while ((n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
            m_received.append(buffer, static_cast<std::size_t>(n));
            while (std::optional<std::string> stem = takeLine(m_received)) {
                m_stems.push_back(std::move(*stem));
            }
            askLater();
            // Complete lines are already taken out, so what remains is one unfinished line.
            // Setting n to 0 sends this case down the same path as a hang-up.
            if (m_received.size() > kLongestLine) {
                sendLine(m_fd, "error: a request longer than " + std::to_string(kLongestLine) + " bytes");
                n = 0;
                break;
            }
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            // The driver hung up: no more pictures.
            detail::MessageQueue::ForThisThread().RemoveSource(this);
            ::close(m_fd);
            m_fd = -1;
            // A request message may still be in the queue; AnswerOne then finds no stem and
            // returns without touching the closed socket.
            m_stems.clear();
        }
    }

    // On the request's message: answers the oldest request once nothing else waits in the queue.
    void AnswerOne() {
        // Cleared first, or askLater could not post the message for the next round.
        m_messagePosted = false;
        if (m_stems.empty()) {
            return;
        }
        // When other messages still wait, nothing is answered now and askLater puts the request
        // behind them. Otherwise one stem is answered and the next one gets a message of its own.
        if (!detail::MessageQueue::ForThisThread().HoldsPosted()) {
            const std::string stem = std::move(m_stems.front());
            m_stems.pop_front();
            // A bad stem gets an error line and leaves the channel open, so each request still has
            // its answer.
            sendLine(m_fd, validStem(stem)
                               ? std::to_string(WriteWindowPictures(m_folder, stem).size())
                               : "error: a file stem of letters, digits, '-', '_' and '.' was expected");
        }
        askLater();
    }

private:
    // One request's message at a time waits in the queue, behind what was posted before it.
    void askLater() {
        if (!m_stems.empty() && !m_messagePosted) {
            m_messagePosted = true;
            detail::MessageQueue::ForThisThread().Post(
                MSG{nullptr, detail::kPictureRequestMessage, 0, 0, 0, {}});
        }
    }

    int m_fd;
    std::string m_folder;
    std::string m_received;
    std::deque<std::string> m_stems;
    bool m_messagePosted = false;
};

PictureRequests* g_requests = nullptr; // the display's thread's, once it serves them

} // namespace

std::unique_ptr<ProgramPictures> ProgramPictures::Open(const std::string& folder, Environment& environment,
                                                       std::string& error) {
    int ends[2];
    // Both ends start as close-on-exec and only the program's end loses the flag. The driver's end
    // thus stays out of the program, which can then notice when the driver closes it.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error = std::string("cannot make the pictures' channel: ") + std::strerror(errno);
        return nullptr;
    }
    // The program inherits its end.
    ::fcntl(ends[1], F_SETFD, 0);
    // A descriptor keeps its number across exec, so the number as text is enough for the program
    // to find its end.
    environment.emplace_back(kChannelVariable, std::to_string(ends[1]));
    environment.emplace_back(kFolderVariable, folder);
    return std::unique_ptr<ProgramPictures>(new ProgramPictures(ends[0], ends[1]));
}

// Both calls do nothing for an end that is already closed, as each sets its descriptor to -1.
ProgramPictures::~ProgramPictures() {
    close();
    ProgramStarted();
}

void ProgramPictures::close() {
    if (m_own >= 0) {
        ::close(m_own);
        m_own = -1;
    }
}

void ProgramPictures::ProgramStarted() {
    if (m_program >= 0) {
        ::close(m_program);
        m_program = -1;
    }
}

std::optional<int> ProgramPictures::Ask(const std::string& stem, int timeoutMs, std::string& error) {
    error.clear();
    // A failed send is taken as the program's end: error stays empty, and later calls return here
    // at once because m_own is -1.
    if (m_own < 0 || !sendLine(m_own, stem)) {
        close();
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string received;
    for (;;) {
        // Looked for before the time is checked, so an answer received in the last read still
        // counts after the deadline has passed.
        if (std::optional<std::string> answer = takeLine(received)) {
            int count = 0;
            const auto [end, fault] = std::from_chars(answer->data(), answer->data() + answer->size(), count);
            // The whole line has to be a number: "3" returns 3, while "3 files", "-1" and the
            // program's "error: " lines end up quoted in error.
            if (fault == std::errc() && end == answer->data() + answer->size() && count >= 0) {
                return count;
            }
            error = "the program answered \"" + answer->substr(0, kLongestLine) + "\"";
            return std::nullopt;
        }
        // Worked out anew in each round, so signals and partial answers do not lengthen the total
        // wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (received.size() > kLongestLine) {
            error = "the program answered more than " + std::to_string(kLongestLine) + " bytes in a line";
            return std::nullopt;
        }
        if (left.count() <= 0) {
            error = "the program did not answer within " + std::to_string(timeoutMs) + " ms";
            return std::nullopt;
        }
        pollfd fd{m_own, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            error = std::string("cannot wait for the program: ") + std::strerror(errno);
            return std::nullopt;
        }
        char buffer[kLongestLine];
        // The poll may have ended by timeout or signal with nothing to read. MSG_DONTWAIT keeps
        // this from blocking, and the next round checks the deadline.
        const ssize_t n = ::recv(m_own, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            close();
            return std::nullopt; // the program has ended
        }
        if (n > 0) {
            received.append(buffer, static_cast<std::size_t>(n));
        }
    }
}

namespace detail {

bool ServeProgramPictures() {
    const char* channelValue = std::getenv(kChannelVariable);
    const char* folderValue = std::getenv(kFolderVariable);
    if (channelValue == nullptr || folderValue == nullptr) {
        return false;
    }
    // Copied before the variables are removed, since unsetenv may invalidate what getenv returned.
    const std::string channel = channelValue;
    const std::string folder = folderValue;
    // What this program starts does not answer its driver.
    ::unsetenv(kChannelVariable);
    ::unsetenv(kFolderVariable);
    int fd = -1;
    const auto [end, fault] = std::from_chars(channel.data(), channel.data() + channel.size(), fd);
    struct stat status {};
    // Accepts only a complete number of an open socket above the standard streams; "7x" or the
    // number of a plain file is refused before anything is read from it.
    const bool socket = fault == std::errc() && end == channel.data() + channel.size() &&
                        fd > STDERR_FILENO && ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
    if (!socket) {
        MessageSink::Instance().WriteLine(std::string("pictures: ") + kChannelVariable + "=" + channel +
                                          " names no socket; no pictures are drawn");
        return false;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (!StartPictures()) {
        // The driver reads this line as the answer to its first request and so learns the reason
        // instead of waiting for its timeout.
        sendLine(fd, "error: the pictures cannot be drawn");
        ::close(fd);
        return false;
    }
    // Static because the queue and g_requests keep its address after this function returns. It is
    // added to the calling thread's queue, so that thread draws the pictures.
    static PictureRequests requests(fd, folder);
    g_requests = &requests;
    MessageQueue::ForThisThread().AddSource(&requests);
    return true;
}

void AnswerPictureRequest() {
    // Null unless ServeProgramPictures succeeded, so the message has no effect in a program
    // without a channel.
    if (g_requests != nullptr) {
        g_requests->AnswerOne();
    }
}

} // namespace detail
} // namespace tvx

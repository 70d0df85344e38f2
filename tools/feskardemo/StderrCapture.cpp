/*
 * Turns what a program writes into a named pipe into transcript lines while it runs. The
 * constructor makes the pipe, opens both ends and starts a thread on read(), which cuts the bytes
 * into lines for addLine(). Finish() gives up the write end held here and joins the thread, so it
 * blocks until the other writers have closed too.
 */
#include "tools/feskardemo/StderrCapture.h"

#include "platform/json/JsonObject.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace feskardemo {

StderrCapture::StderrCapture(std::filesystem::path path, Transcript& transcript)
    : m_path(std::move(path)), m_transcript(transcript) {
    std::error_code error;
    // mkfifo refuses a path that exists, so a leftover pipe goes first.
    std::filesystem::remove(m_path, error);
    if (::mkfifo(m_path.c_str(), 0600) != 0) {
        throw std::runtime_error("cannot make the pipe " + m_path.string());
    }
    // Opened for reading first, so that neither open waits for the other side.
    m_read = tvx::sim::UniqueFd(::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // A non-blocking open for writing fails while nobody reads, hence the order. Without this
    // writer, read() could meet the end before the program has opened the pipe.
    m_hold = tvx::sim::UniqueFd(::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!m_read.Valid() || !m_hold.Valid()) {
        throw std::runtime_error("cannot open the pipe " + m_path.string());
    }
    m_thread = std::thread([this] { read(); });
}

StderrCapture::~StderrCapture() {
    Finish();
    std::error_code error;
    std::filesystem::remove(m_path, error);
}

void StderrCapture::Finish() {
    m_hold = tvx::sim::UniqueFd(); // with every writer gone the reader sees the end
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void StderrCapture::addLine(const std::string& line) {
    const std::int64_t t = m_transcript.NowMs();
    m_transcript.Add(t, tvx::JsonObject(tvx::JsonObject::Spacing::Compact)
                            .signedInteger("t", t)
                            .text("source", "feskar")
                            .text("stderr", line.c_str())
                            .close());
}

void StderrCapture::read() {
    std::string partial;
    while (true) {
        pollfd ready{m_read.Get(), POLLIN, 0};
        if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
            break;
        }
        char chunk[4096];
        const ssize_t n = ::read(m_read.Get(), chunk, sizeof chunk);
        if (n == 0) {
            break; // every writer closed
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            break;
        }
        // A chunk can stop inside a line: "ab\ncd" gives "ab" now, while "cd" waits for its
        // newline or the end of the pipe.
        partial.append(chunk, static_cast<std::size_t>(n));
        for (std::size_t end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
            addLine(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
    }
    if (!partial.empty()) {
        addLine(partial);
    }
}

} // namespace feskardemo

#include "sim/pointcloudhost/HeldOutput.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tvx::sim {

HeldOutput::HeldOutput(std::filesystem::path path) : m_path(std::move(path)) {
    if (::mkfifo(m_path.c_str(), 0644) != 0) {
        throw std::runtime_error("cannot create the FIFO " + m_path.string());
    }
    // Opening the reading end without waiting lets the program's open for writing succeed at once.
    m_fd = UniqueFd(::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!m_fd.Valid()) {
        throw std::runtime_error("cannot open the FIFO " + m_path.string());
    }
    // The smallest pipe: the program blocks after one page written beyond what the test has read.
    ::fcntl(m_fd.Get(), F_SETPIPE_SZ, static_cast<int>(::sysconf(_SC_PAGESIZE)));
}

HeldOutput::~HeldOutput() {
    std::filesystem::remove(m_path);
}

bool HeldOutput::readAvailable() {
    std::byte chunk[4096];
    while (true) {
        const ssize_t n = ::read(m_fd.Get(), chunk, sizeof chunk);
        if (n > 0) {
            m_bytes.insert(m_bytes.end(), chunk, chunk + n);
            continue;
        }
        // 0: no writer. Before the program has opened the file that is not the end yet.
        return n < 0 && (errno == EAGAIN || errno == EINTR);
    }
}

bool HeldOutput::ReadAtLeast(std::size_t bytes, Millis timeout) {
    const RealDeadline deadline(timeout);
    while (m_bytes.size() < bytes && !deadline.Passed()) {
        pollfd p{m_fd.Get(), POLLIN, 0};
        if (::poll(&p, 1, deadline.LeftMs()) > 0 && !readAvailable() && m_bytes.size() < bytes) {
            return false;
        }
    }
    return m_bytes.size() >= bytes;
}

bool HeldOutput::Release(const std::filesystem::path& copyPath, Millis timeout) {
    const RealDeadline deadline(timeout);
    bool open = true;
    while (open && !deadline.Passed()) {
        pollfd p{m_fd.Get(), POLLIN, 0};
        if (::poll(&p, 1, deadline.LeftMs()) > 0) {
            open = readAvailable();
        }
    }
    std::ofstream(copyPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(m_bytes.data()), static_cast<std::streamsize>(m_bytes.size()));
    return !open;
}

} // namespace tvx::sim

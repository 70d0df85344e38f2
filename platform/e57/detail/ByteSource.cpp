/*
 * Supplies the bytes of an E57 file by absolute offset, from a descriptor or from a private copy
 * in memory. The two factory functions choose the class, and callers see only ByteSource. A read
 * delivers the full range or raises E57_ERROR_READ_FAILED; there is no short count to handle.
 */
#include "platform/e57/detail/ByteSource.h"

#include "platform/e57/detail/Throw.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace e57::detail {
namespace {

class FileSource final : public ByteSource {
public:
    FileSource(int fd, std::uint64_t size, std::string path)
        : m_fd(fd), m_size(size), m_path(std::move(path)) {}
    // The object owns the descriptor, and a copy would close it a second time.
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    ~FileSource() override { ::close(m_fd); }

    std::uint64_t size() const override { return m_size; }

    // pread may return fewer bytes than asked for, so the loop advances all three values until
    // nothing is left: a request for 100 that yields 60 continues with 40 at offset + 60. On an
    // error, part of the destination may already be written.
    void read(std::uint64_t offset, std::byte* destination, std::size_t size) override {
        while (size > 0) {
            const ssize_t n = ::pread(m_fd, destination, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // Zero means end of file, for example when the file shrank after its size was taken;
            // errno has no meaning then, so a fixed text is used.
            if (n <= 0) {
                const std::string reason = n < 0 ? std::strerror(errno) : "unexpected end of file";
                E57_THROW(E57_ERROR_READ_FAILED,
                          "fileName=" + m_path + " offset=" + std::to_string(offset) + ": " + reason);
            }
            destination += n;
            offset += static_cast<std::uint64_t>(n);
            size -= static_cast<std::size_t>(n);
        }
    }

private:
    int m_fd;
    std::uint64_t m_size;
    std::string m_path;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::byte> bytes) : m_bytes(bytes.begin(), bytes.end()) {}

    std::uint64_t size() const override { return m_bytes.size(); }
    void read(std::uint64_t offset, std::byte* destination, std::size_t size) override {
        // Written as a subtraction because offset + size could wrap around. With 10 bytes, offset
        // 8 and size 3 fail as 3 > 2, while offset 10 and size 0 pass.
        if (offset > m_bytes.size() || size > m_bytes.size() - offset) {
            E57_THROW(E57_ERROR_READ_FAILED,
                      "offset=" + std::to_string(offset) + " beyond the end of the bytes");
        }
        // An empty vector may have a null data(), which memcpy must not be given even for zero
        // bytes.
        if (size > 0) {
            std::memcpy(destination, m_bytes.data() + offset, size);
        }
    }
    const std::byte* data() const override { return m_bytes.data(); }

private:
    std::vector<std::byte> m_bytes;
};

} // namespace

std::unique_ptr<ByteSource> openFileSource(const std::string& localPath) {
    const int fd = ::open(localPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        E57_THROW(E57_ERROR_OPEN_FAILED, "fileName=" + localPath + ": " + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        E57_THROW(E57_ERROR_OPEN_FAILED, "fileName=" + localPath + ": not a regular file");
    }
    // The points are read front to back in large blocks.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<FileSource>(fd, static_cast<std::uint64_t>(info.st_size), localPath);
}

std::unique_ptr<ByteSource> copyMemorySource(std::span<const std::byte> bytes) {
    return std::make_unique<MemorySource>(bytes);
}

} // namespace e57::detail

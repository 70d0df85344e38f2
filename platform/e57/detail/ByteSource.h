// The bytes of an E57 file: a file on disk or a copy in memory, behind one interface so that the
// reader, the tests and the fuzz target run the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace e57::detail {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies size bytes at offset; the range lies within size() (the caller checks). Raises
    // E57_ERROR_READ_FAILED when the file cannot deliver them.
    virtual void read(std::uint64_t offset, std::byte* destination, std::size_t size) = 0;
    // The bytes themselves when they are in memory, else nullptr.
    virtual const std::byte* data() const { return nullptr; }
};

// Raises E57_ERROR_OPEN_FAILED when the path cannot be opened as a regular file.
std::unique_ptr<ByteSource> openFileSource(const std::string& localPath);
std::unique_ptr<ByteSource> copyMemorySource(std::span<const std::byte> bytes);

} // namespace e57::detail

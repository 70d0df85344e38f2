/*
 * Assembles little-endian integers from single bytes and uses them to decode and validate the
 * fixed header at the start of a file. The checks run from signature to size, version, page size,
 * file length and finally the XML section's place, and the first failure throws. A header returned
 * by check has therefore passed them all, which xmlLogicalOffset relies on.
 */
#include "platform/e57/detail/FileHeader.h"

#include "platform/e57/detail/PagedReader.h"
#include "platform/e57/detail/Throw.h"

#include <cstring>
#include <string>

namespace e57::detail {

// Building the value from bytes works at any alignment and on any host byte order: 0x34, 0x12
// gives 0x1234.
std::uint16_t loadU16(const std::byte* p) {
    return static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) | std::to_integer<unsigned>(p[1]) << 8);
}

std::uint32_t loadU32(const std::byte* p) {
    // The upper half is widened before the shift; a bare uint16_t would promote to signed int, and
    // 0x8000 shifted by 16 would not fit it.
    return static_cast<std::uint32_t>(loadU16(p)) | static_cast<std::uint32_t>(loadU16(p + 2)) << 16;
}

std::uint64_t loadU64(const std::byte* p) {
    return static_cast<std::uint64_t>(loadU32(p)) | static_cast<std::uint64_t>(loadU32(p + 4)) << 32;
}

void FileHeader::checkSignature(std::span<const std::byte> bytes) {
    static constexpr char kSignature[8] = {'A', 'S', 'T', 'M', '-', 'E', '5', '7'};
    // The size is tested first so that memcmp never reads beyond a shorter span.
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        E57_THROW(E57_ERROR_BAD_FILE_SIGNATURE, "the file does not begin with \"ASTM-E57\"");
    }
}

FileHeader FileHeader::check(std::span<const std::byte> bytes, std::uint64_t fileSize) {
    checkSignature(bytes);
    // Must come before the loads below, the last of which reads bytes 40 to 47.
    if (bytes.size() < kSize) {
        E57_THROW(E57_ERROR_BAD_FILE_LENGTH,
                  "the file holds " + std::to_string(fileSize) + " bytes, less than its 48-byte header");
    }
    FileHeader h;
    h.majorVersion = loadU32(bytes.data() + 8);
    h.minorVersion = loadU32(bytes.data() + 12);
    h.filePhysicalLength = loadU64(bytes.data() + 16);
    h.xmlPhysicalOffset = loadU64(bytes.data() + 24);
    h.xmlLogicalLength = loadU64(bytes.data() + 32);
    h.pageSize = loadU64(bytes.data() + 40);

    if (h.majorVersion != 1 || h.minorVersion != 0) {
        E57_THROW(E57_ERROR_UNKNOWN_FILE_VERSION, "version " + std::to_string(h.majorVersion) + "." +
                                                      std::to_string(h.minorVersion) + ", expected 1.0");
    }
    if (h.pageSize != PagedReader::kPageSize) {
        E57_THROW(E57_ERROR_BAD_FILE_LENGTH, "pageSize " + std::to_string(h.pageSize) + ", expected 1024");
    }
    if (h.filePhysicalLength != fileSize) {
        E57_THROW(E57_ERROR_BAD_FILE_LENGTH, "filePhysicalLength " + std::to_string(h.filePhysicalLength) +
                                                 ", but the file holds " + std::to_string(fileSize) +
                                                 " bytes");
    }
    if (fileSize % PagedReader::kPageSize != 0) {
        E57_THROW(E57_ERROR_BAD_FILE_LENGTH, "the file's " + std::to_string(fileSize) +
                                                 " bytes are not a whole number of 1024-byte pages");
    }
    std::uint64_t xmlLogical = 0;
    const std::uint64_t logicalLength = fileSize / PagedReader::kPageSize * PagedReader::kPageData;
    // The order matters: the conversion fills xmlLogical, and the test against logicalLength keeps
    // the subtraction from going below zero. Subtracting instead of adding offset and length means
    // a huge xmlLogicalLength cannot wrap around and pass. With 2000 logical bytes and offset
    // 1500, lengths up to 500 are accepted.
    if (h.xmlPhysicalOffset < kSize || !PagedReader::physicalToLogical(h.xmlPhysicalOffset, xmlLogical) ||
        xmlLogical >= logicalLength || h.xmlLogicalLength > logicalLength - xmlLogical) {
        E57_THROW(E57_ERROR_BAD_FILE_LENGTH,
                  "XML section at xmlPhysicalOffset " + std::to_string(h.xmlPhysicalOffset) +
                      " with xmlLogicalLength " + std::to_string(h.xmlLogicalLength) +
                      " does not fit the file's " + std::to_string(fileSize) + " bytes");
    }
    return h;
}

std::uint64_t FileHeader::xmlLogicalOffset() const {
    // The conversion's result is dropped because check() has already rejected offsets that do not
    // convert.
    std::uint64_t logical = 0;
    (void)PagedReader::physicalToLogical(xmlPhysicalOffset, logical);
    return logical;
}

} // namespace e57::detail

// The 48-byte E57 file header at physical offset 0 (ASTM E2807, all little-endian):
//   0  char[8] fileSignature        "ASTM-E57"
//   8  u32     majorVersion         1
//  12  u32     minorVersion         0
//  16  u64     filePhysicalLength   the file's size, a whole number of pages
//  24  u64     xmlPhysicalOffset    where the XML section starts
//  32  u64     xmlLogicalLength     its length in logical bytes
//  40  u64     pageSize             1024
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace e57::detail {

struct FileHeader {
    static constexpr std::size_t kSize = 48;

    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint64_t filePhysicalLength = 0;
    std::uint64_t xmlPhysicalOffset = 0;
    std::uint64_t xmlLogicalLength = 0;
    std::uint64_t pageSize = 0;

    // Decodes and checks the header against the file's actual size: the signature
    // (E57_ERROR_BAD_FILE_SIGNATURE), the version (E57_ERROR_UNKNOWN_FILE_VERSION), the lengths and
    // the XML section's place (E57_ERROR_BAD_FILE_LENGTH). `bytes` are the file's first bytes
    // (fewer than kSize when the file is that short).
    static void checkSignature(std::span<const std::byte> bytes);
    static FileHeader check(std::span<const std::byte> bytes, std::uint64_t fileSize);

    // The XML section's logical offset (valid after check()).
    std::uint64_t xmlLogicalOffset() const;
};

// Little-endian values from bytes.
std::uint16_t loadU16(const std::byte* p);
std::uint32_t loadU32(const std::byte* p);
std::uint64_t loadU64(const std::byte* p);

} // namespace e57::detail

// CRC-32C (Castagnoli; reflected polynomial 0x82F63B78, initial value and final xor 0xFFFFFFFF), the
// checksum of every E57 page. CRC-32C("123456789") = 0xE3069283.
#pragma once

#include <cstddef>
#include <cstdint>

namespace e57::detail {

// With the processor's CRC32 instruction (SSE4.2) when it has one, checked at run time.
std::uint32_t crc32c(const std::byte* data, std::size_t size);
// The table-driven version, on every processor.
std::uint32_t crc32cPortable(const std::byte* data, std::size_t size);
// The instruction version; only when crc32cHasHardware().
std::uint32_t crc32cHardware(const std::byte* data, std::size_t size);
bool crc32cHasHardware();

} // namespace e57::detail

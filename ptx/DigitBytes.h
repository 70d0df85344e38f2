// Eight characters at a time: tests and conversions of decimal digits without a branch per
// character (the bit tricks fast_float and simdjson use). The first character is the lowest byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace tvx::digit_bytes {

static_assert(std::endian::native == std::endian::little, "characters are read as little-endian words");

constexpr std::uint64_t kEachByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x80 * kEachByte;

inline std::uint64_t Load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The high bit of each byte that is a decimal digit. Each test adds to seven bits per byte, so no
// carry crosses into the next byte.
inline std::uint64_t Digits(std::uint64_t word) {
    const std::uint64_t low = word & (0x7F * kEachByte);
    const std::uint64_t atLeast0 = low + 0x50 * kEachByte; // high bit set from '0' (0x30) up
    const std::uint64_t above9 = low + 0x46 * kEachByte;   // high bit set from ':' (0x3A) up
    return atLeast0 & ~above9 & ~word & kHighBits;
}

// How many of the eight characters, from the first, are digits (0 to 8).
inline unsigned LeadingDigits(std::uint64_t word) {
    return static_cast<unsigned>(std::countr_zero(~Digits(word) & kHighBits)) / 8;
}

// The value of the first n (0 to 8) characters, all digits: they move to the top bytes with zeros
// below them, and three multiplications combine the eight digits.
inline std::uint64_t DigitsValue(std::uint64_t word, unsigned n) {
    if (n == 0) {
        return 0;
    }
    std::uint64_t digits = (word - 0x30 * kEachByte) << (64 - 8 * n);
    digits = digits * 10 + (digits >> 8);
    constexpr std::uint64_t kMask = 0x000000FF000000FF;
    constexpr std::uint64_t kMul1 = 0x000F424000000064; // 100 + (1000000 << 32)
    constexpr std::uint64_t kMul2 = 0x0000271000000001; // 1 + (10000 << 32)
    return (((digits & kMask) * kMul1) + (((digits >> 16) & kMask) * kMul2)) >> 32;
}

} // namespace tvx::digit_bytes

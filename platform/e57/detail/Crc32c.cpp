#include "platform/e57/detail/Crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <nmmintrin.h>
#define E57_CRC_X86 1
#endif

namespace e57::detail {
namespace {

constexpr std::uint32_t kPolynomial = 0x82F63B78u; // reflected Castagnoli polynomial

// Slicing-by-8 tables: kTables[k][b] is the CRC of byte b followed by k zero bytes.
constexpr std::array<std::array<std::uint32_t, 256>, 8> makeTables() {
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        std::uint32_t c = b;
        for (int i = 0; i < 8; ++i) {
            c = (c & 1u) != 0 ? (c >> 1) ^ kPolynomial : c >> 1;
        }
        t[0][b] = c;
    }
    for (std::size_t k = 1; k < 8; ++k) {
        for (std::uint32_t b = 0; b < 256; ++b) {
            t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFFu];
        }
    }
    return t;
}
constexpr auto kTables = makeTables();

#ifdef E57_CRC_X86
// The instruction has a latency of 3 cycles and a throughput of 1, so three independent chains over
// three 336-byte lanes run about three times as fast as one. The CRC register is linear: after lane
// B, register = shift(register after A, 336 bytes) xor (CRC of B from a zero register), and the shift
// by 336 zero bytes is a linear map, applied with four byte tables built once.
constexpr std::size_t kLane = 336;

struct ShiftTables {
    std::array<std::array<std::uint32_t, 256>, 4> t{};
    ShiftTables() {
        for (int k = 0; k < 4; ++k) {
            for (std::uint32_t b = 0; b < 256; ++b) {
                std::uint32_t c = b << (8 * k);
                for (std::size_t i = 0; i < kLane; ++i) {
                    c = (c >> 8) ^ kTables[0][c & 0xFFu];
                }
                t[k][b] = c;
            }
        }
    }
    std::uint32_t shift(std::uint32_t c) const {
        return t[0][c & 0xFF] ^ t[1][(c >> 8) & 0xFF] ^ t[2][(c >> 16) & 0xFF] ^ t[3][c >> 24];
    }
};

__attribute__((target("sse4.2"))) std::uint32_t hardwareCrc(const std::byte* p, std::size_t n) {
    static const ShiftTables lanes;
    std::uint64_t c = 0xFFFFFFFFu;
    while (n >= 3 * kLane) {
        std::uint64_t b = 0;
        std::uint64_t d = 0;
        for (std::size_t i = 0; i < kLane; i += 8) {
            std::uint64_t va, vb, vd;
            std::memcpy(&va, p + i, 8);
            std::memcpy(&vb, p + kLane + i, 8);
            std::memcpy(&vd, p + 2 * kLane + i, 8);
            c = _mm_crc32_u64(c, va);
            b = _mm_crc32_u64(b, vb);
            d = _mm_crc32_u64(d, vd);
        }
        c = lanes.shift(static_cast<std::uint32_t>(c)) ^ static_cast<std::uint32_t>(b);
        c = lanes.shift(static_cast<std::uint32_t>(c)) ^ static_cast<std::uint32_t>(d);
        p += 3 * kLane;
        n -= 3 * kLane;
    }
    while (n >= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        c = _mm_crc32_u64(c, v);
        p += 8;
        n -= 8;
    }
    auto c32 = static_cast<std::uint32_t>(c);
    while (n > 0) {
        c32 = _mm_crc32_u8(c32, static_cast<unsigned char>(*p));
        ++p;
        --n;
    }
    return c32 ^ 0xFFFFFFFFu;
}
#endif

using CrcFunction = std::uint32_t (*)(const std::byte*, std::size_t);

CrcFunction chooseCrc() {
#ifdef E57_CRC_X86
    if (__builtin_cpu_supports("sse4.2")) {
        return &hardwareCrc;
    }
#endif
    return &crc32cPortable;
}

} // namespace

std::uint32_t crc32cPortable(const std::byte* data, std::size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    std::uint32_t c = 0xFFFFFFFFu;
    while (size >= 8) {
        const std::uint32_t lo = c ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                      std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
        c = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^
            kTables[4][lo >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
        p += 8;
        size -= 8;
    }
    while (size > 0) {
        c = (c >> 8) ^ kTables[0][(c ^ *p) & 0xFF];
        ++p;
        --size;
    }
    return c ^ 0xFFFFFFFFu;
}

bool crc32cHasHardware() {
#ifdef E57_CRC_X86
    return __builtin_cpu_supports("sse4.2");
#else
    return false;
#endif
}

std::uint32_t crc32cHardware(const std::byte* data, std::size_t size) {
#ifdef E57_CRC_X86
    return hardwareCrc(data, size);
#else
    return crc32cPortable(data, size);
#endif
}

std::uint32_t crc32c(const std::byte* data, std::size_t size) {
    static const CrcFunction function = chooseCrc();
    return function(data, size);
}

} // namespace e57::detail

// The 6-byte point record of a trajectory frame: PHI (signed 16-bit, big-endian), the flags byte
// (bits 0-3 intensity, 0x10 green, 0x20 red; 0 dark), THETA (signed 16-bit, big-endian) and the
// duration byte.
#pragma once

#include "platform/win32/WinTypes.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Quorix::Device::Projector::PointRecord {

inline constexpr std::size_t kSize = 6;
inline constexpr BYTE kLitMask = 0x30;

inline SHORT Phi(const BYTE* record) {
    return static_cast<SHORT>(static_cast<WORD>(record[0] << 8 | record[1]));
}
inline BYTE Flags(const BYTE* record) {
    return record[2];
}
inline SHORT Theta(const BYTE* record) {
    return static_cast<SHORT>(static_cast<WORD>(record[3] << 8 | record[4]));
}
inline BYTE Duration(const BYTE* record) {
    return record[5];
}

inline void Write(BYTE* record, SHORT phi, BYTE flags, SHORT theta, BYTE duration) {
    const auto phiBits = static_cast<WORD>(phi);
    const auto thetaBits = static_cast<WORD>(theta);
    record[0] = static_cast<BYTE>(phiBits >> 8);
    record[1] = static_cast<BYTE>(phiBits);
    record[2] = flags;
    record[3] = static_cast<BYTE>(thetaBits >> 8);
    record[4] = static_cast<BYTE>(thetaBits);
    record[5] = duration;
}

// The same point: PHI, THETA and flags all equal (the duration is not looked at).
inline bool Same(const BYTE* a, const BYTE* b) {
    std::uint32_t wordA = 0;
    std::uint32_t wordB = 0;
    std::memcpy(&wordA, a, sizeof wordA);
    std::memcpy(&wordB, b, sizeof wordB);
    return ((wordA ^ wordB) | static_cast<std::uint32_t>(a[4] ^ b[4])) == 0;
}

// The larger of the two axis steps from a to b, in angle words.
inline unsigned Step(const BYTE* a, const BYTE* b) {
    const int phi = Phi(b) - Phi(a);
    const int theta = Theta(b) - Theta(a);
    const int phiStep = phi < 0 ? -phi : phi;
    const int thetaStep = theta < 0 ? -theta : theta;
    return static_cast<unsigned>(phiStep > thetaStep ? phiStep : thetaStep);
}

// Equal PHI and THETA.
inline bool SamePlace(const BYTE* a, const BYTE* b) {
    return a[0] == b[0] && a[1] == b[1] && a[3] == b[3] && a[4] == b[4];
}

// Eight bytes from a record on: the record and the first two bytes of the next one, which must
// exist. Masked with kSameBytes they compare as Same, with kPlaceBytes as SamePlace.
inline std::uint64_t EightBytes(const BYTE* record) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, record, sizeof bytes);
    return bytes;
}
inline constexpr bool kLittleEndian = std::endian::native == std::endian::little;
inline constexpr std::uint64_t kSameBytes = kLittleEndian ? 0x000000FFFFFFFFFFull : 0xFFFFFFFFFF000000ull;
inline constexpr std::uint64_t kPlaceBytes = kLittleEndian ? 0x000000FFFF00FFFFull : 0xFFFF00FFFF000000ull;

} // namespace Quorix::Device::Projector::PointRecord

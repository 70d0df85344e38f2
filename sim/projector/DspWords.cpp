/*
 * Packs 24-bit words at byte offset index × 3 and builds the block checks on top of them. Word
 * access has no bounds check, so BlockLengthFits has to pass before the length word is used to
 * find the CRC. A block changed in words 2 to N + 2 must be sealed again.
 */
#include "sim/projector/DspWords.h"

namespace Sim::Projector {

namespace {
constexpr std::size_t wordBytes = 3;
} // namespace

std::uint32_t GetWord(std::span<const BYTE> bytes, std::size_t index) {
    const std::size_t at = index * wordBytes;
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16;
}

void PutWord(std::span<BYTE> bytes, std::size_t index, std::uint32_t value) {
    const std::size_t at = index * wordBytes;
    bytes[at] = static_cast<BYTE>(value);
    bytes[at + 1] = static_cast<BYTE>(value >> 8);
    bytes[at + 2] = static_cast<BYTE>(value >> 16);
}

std::uint16_t Crc16Arc(std::span<const BYTE> bytes) {
    std::uint16_t crc = 0;
    for (const BYTE byte : bytes) {
        for (int bit = 0; bit < 8; ++bit) {
            const bool carry = ((crc ^ (byte >> bit)) & 1) != 0;
            crc = static_cast<std::uint16_t>(carry ? (crc >> 1) ^ 0xA001 : crc >> 1);
        }
    }
    return crc;
}

bool BlockLengthFits(std::span<const BYTE> block) {
    const std::size_t words = block.size() / wordBytes;
    // The size test comes first so that word 2 exists when it is read. A block of 24 words fits N
    // up to 20, with the CRC in word 23, the last one.
    return words >= 4 && GetWord(block, 2) + 4 <= words;
}

std::uint16_t ComputedBlockCrc(std::span<const BYTE> block) {
    const std::size_t n = GetWord(block, 2);
    // Words 0 and 1 are left out, so changing them does not break the CRC.
    return Crc16Arc(block.subspan(2 * wordBytes, (n + 1) * wordBytes));
}

bool BlockCrcHolds(std::span<const BYTE> block) {
    return BlockLengthFits(block) && StoredBlockCrc(block) == ComputedBlockCrc(block);
}

std::uint32_t StoredBlockCrc(std::span<const BYTE> block) {
    return BlockLengthFits(block) ? GetWord(block, GetWord(block, 2) + 3) : 0;
}

void SealBlock(std::span<BYTE> block) {
    if (BlockLengthFits(block)) {
        PutWord(block, GetWord(block, 2) + 3, ComputedBlockCrc(block));
    }
}

std::uint32_t FractionWord(double value) {
    // The signed step gives negative values their two's complement form: -0.5 becomes 0xFFC00000,
    // of which PutWord stores 0xC00000.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value * 8388608.0));
}

std::uint32_t AngleWord(double degrees) {
    return FractionWord(degrees / 45.0);
}

} // namespace Sim::Projector

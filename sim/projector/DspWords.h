// The simulated device's own encoding of DSP memory: 24-bit words (least significant byte first),
// the CRC-16/ARC that guards a block, and the block layout (word 0 capacity, word 1 identifier,
// word 2 the length N, payload words 3 to N + 2, the CRC in word N + 3).
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Sim::Projector {

using Bytes = std::vector<BYTE>;

std::uint32_t GetWord(std::span<const BYTE> bytes, std::size_t index);
// Stores the low 24 bits of value.
void PutWord(std::span<BYTE> bytes, std::size_t index, std::uint32_t value);

// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final XOR.
std::uint16_t Crc16Arc(std::span<const BYTE> bytes);

// True when the length word N leaves room for the CRC word inside the block.
bool BlockLengthFits(std::span<const BYTE> block);
// The CRC of words 2 to N + 2; N must fit.
std::uint16_t ComputedBlockCrc(std::span<const BYTE> block);
// True when N fits and word N + 3 holds the CRC.
bool BlockCrcHolds(std::span<const BYTE> block);
// The CRC word as stored (0 when N does not fit).
std::uint32_t StoredBlockCrc(std::span<const BYTE> block);
// Writes the CRC into word N + 3 (nothing when N does not fit).
void SealBlock(std::span<BYTE> block);

// A fraction word: value × 2^23, truncated.
std::uint32_t FractionWord(double value);
// An angle word: degrees / 45 × 2^23, truncated.
std::uint32_t AngleWord(double degrees);

} // namespace Sim::Projector

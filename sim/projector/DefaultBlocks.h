// The DSP memory blocks a simulated projector starts with, built word by word here (never by the
// records the simulator tests).
#pragma once

#include "sim/projector/DspWords.h"

#include <optional>
#include <string>

namespace Sim::Projector {

struct BlockSpec {
    DWORD dsp;
    // Word 0: the most words a read may ask for; the block holds capacity + 2 words.
    unsigned capacity;
    // The length word N the block starts with.
    unsigned length;
};

// The blocks of one device, in address order: 0x0000, 0x1000 (bare blocks), 0x7000, 0x7200, 0x7400,
// 0x7600, 0x7700, 0x7800.
std::span<const BlockSpec> Blocks();
std::optional<BlockSpec> BlockAt(DWORD dsp);

// The modification date and time of every default block: 2021-03-15 12:34:56.
inline constexpr std::uint32_t defaultDateWord = 15 * 10000 + 3 * 100 + 21;
inline constexpr std::uint32_t defaultTimeWord = 12 * 10000 + 34 * 100 + 56;

// The default slope of the linearization tables and the bow added to it.
inline constexpr double linearizationSlope = 0.5;
inline constexpr double linearizationBow = 0.002;

// The factory contents of a block: words 1 and 3 the DSP address, valid CRC. The parameter set holds
// the factory values for the firmware, the bus address and the serial number (8 characters).
Bytes DefaultBlock(const BlockSpec& spec, unsigned firmware, BYTE address, const std::string& serial);

} // namespace Sim::Projector

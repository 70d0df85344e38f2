#include "sim/projector/DefaultBlocks.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Sim::Projector {

namespace {

constexpr std::array<BlockSpec, 8> blocks{{
    {0x0000, 22, 20},
    {0x1000, 22, 20},
    {0x7000, 164, 137},
    {0x7200, 48, 37},
    {0x7400, 164, 137},
    {0x7600, 31, 23},
    {0x7700, 31, 23},
    {0x7800, 14, 5},
}};

void PutDateAndTime(std::span<BYTE> block) {
    PutWord(block, 7, defaultDateWord);
    PutWord(block, 8, defaultTimeWord);
}

// Factory parameter set: bus address, 115200 baud, the firmware's full intensity, limit 41.4°,
// slopes 0.5, cushion, linearization, geometric correction, local remote address and look-up table on.
void FillParameterSet(std::span<BYTE> block, unsigned firmware, BYTE address, const std::string& serial) {
    for (std::size_t i = 0; i < 8 && i < serial.size(); ++i) {
        block[12 + i] = static_cast<BYTE>(serial[i]);
    }
    PutDateAndTime(block);
    const std::pair<unsigned, std::uint32_t> words[] = {
        {9, address | 0x80u},
        {10, 15},
        {11, 0},
        {12, 0},
        {13, 0x20C4},
        {14, 0xCCCCC},
        {15, firmware > 212 ? 0x444444u : 0xFFFu},
        {16, AngleWord(41.4)},
        {17, 0},
        {18, 0},
        {19, 0x400000},
        {20, 0x400000},
        {21, 0x4189},
        {22, 0x4189},
        {23, 0x1EB85},
        {24, 0x21D},
        {25, 0x6872B0},
        {26, 0x6872B0},
        {27, 0xCCCCC},
        {28, 0},
        {29, 0},
        {30, 0},
        {31, 0xA3D7},
        {32, 60000},
        {33, 200},
        {34, 0xA3D7},
        {35, 0x599999},
        {36, 0x200000},
        {37, 0x28F5C},
        {38, 47},
        {39, 2},
    };
    for (const auto& [index, value] : words) {
        PutWord(block, index, value);
    }
}

// 129 values: the slope's straight line plus a bow that is even about the middle, so that the
// static slope of the table is the slope.
void FillLinearizationTable(std::span<BYTE> block) {
    PutDateAndTime(block);
    for (int i = 0; i < 129; ++i) {
        const double d = (i - 64) / 64.0;
        PutWord(block, 9 + i, FractionWord(linearizationSlope * d + linearizationBow * (1.0 - d * d)));
    }
}

// Values 0 to 18 as fractions in words 6 to 24, value 19 an integer in word 25; data byte 17 is 1 and
// data byte 14 the negated sum of bytes 15 to 77.
void FillStateSpaceControl(std::span<BYTE> block) {
    PutWord(block, 5, 0x010000);
    for (int k = 0; k < 19; ++k) {
        PutWord(block, 6 + k, FractionWord((k + 1) / 32.0));
    }
    PutWord(block, 25, 3);
    unsigned sum = 0;
    for (std::size_t b = 15; b <= 77; ++b) {
        sum += block[b];
    }
    block[14] = static_cast<BYTE>(0u - sum);
}

void FillGeoCorrection(std::span<BYTE> block) {
    const double values[] = {0.001, 0.002, 0.0, 0.0};
    for (int k = 0; k < 4; ++k) {
        PutWord(block, 4 + k, FractionWord(values[k]));
    }
}

void FillBareBlock(std::span<BYTE> block, std::uint32_t length) {
    for (std::uint32_t k = 4; k < length + 3; ++k) {
        PutWord(block, k, (k * 0x010203u) & 0xFFFFFF);
    }
}

} // namespace

std::span<const BlockSpec> Blocks() {
    return blocks;
}

std::optional<BlockSpec> BlockAt(DWORD dsp) {
    const auto found =
        std::find_if(blocks.begin(), blocks.end(), [&](const BlockSpec& b) { return b.dsp == dsp; });
    return found != blocks.end() ? std::optional(*found) : std::nullopt;
}

Bytes DefaultBlock(const BlockSpec& spec, unsigned firmware, BYTE address, const std::string& serial) {
    Bytes block(3 * (spec.capacity + 2));
    PutWord(block, 0, spec.capacity);
    PutWord(block, 1, spec.dsp);
    PutWord(block, 2, spec.length);
    PutWord(block, 3, spec.dsp);
    switch (spec.dsp) {
    case 0x7200:
        FillParameterSet(block, firmware, address, serial);
        break;
    case 0x7000:
    case 0x7400:
        FillLinearizationTable(block);
        break;
    case 0x7600:
    case 0x7700:
        FillStateSpaceControl(block);
        break;
    case 0x7800:
        FillGeoCorrection(block);
        break;
    default:
        FillBareBlock(block, spec.length);
    }
    SealBlock(block);
    return block;
}

} // namespace Sim::Projector

// What a test may set on a simulated projector by name (the tool's "sim set ADDR KEY=VALUE"): the
// firmware, the identification's readings, error and fault bits, forced checksums and the mainboard
// reply's fields ("mainboard." + the field's getter name without Get).
#pragma once

#include "platform/win32/WinTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Sim::Projector {

inline constexpr std::size_t mainboardBytes = 51;
inline constexpr std::size_t checksumCount = 9;

struct DeviceSettings {
    unsigned firmware = 216;
    // The firmware a download leaves (0: the firmware stays).
    unsigned postUpdateFirmware = 0;
    unsigned ready = 1;
    unsigned deviceTemperature = 35;
    unsigned laserTemperature = 40;
    unsigned peltierTemperature = 25;
    unsigned frequency = 50;
    unsigned memoryError = 0;
    // Forced on top of what the blocks' CRCs give.
    unsigned crcError = 0;
    unsigned yRamError = 0;
    unsigned xRamError = 0;
    unsigned pRamError = 0;
    unsigned laserFaultRed = 0;
    unsigned laserFaultGreen = 0;
    unsigned mainboardInfoAvailable = 1;
    unsigned projectionError = 0;
    // Checksum-error bits of the extended status's byte 2, forced on top of the blocks' CRCs.
    unsigned areaErrors = 0;
    // Target-search polls that answer 0x00 before the result.
    unsigned searchPolls = 2;
    std::array<std::optional<std::uint32_t>, checksumCount> checksums{};
    std::array<BYTE, mainboardBytes> mainboard = DefaultMainboard();

    static std::array<BYTE, mainboardBytes> DefaultMainboard();
};

// Sets one named value; false for an unknown name or a value that does not fit.
bool SetByName(DeviceSettings& settings, std::string_view name, std::uint64_t value);

} // namespace Sim::Projector

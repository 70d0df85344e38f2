// The configuration dialog's rules between the device's parameter values and the numbers its fields
// show and take.
#pragma once

#include "platform/win32/WinTypes.h"

#include <array>
#include <optional>
#include <string>

namespace Quorix::Device::Projector {

// The baud rates the dialog offers, in list order.
inline constexpr std::array<DWORD, 4> kConfigurationBaudRates = {115200, 230400, 460800, 921600};

// The list entry of the rate; the first entry for a rate not offered.
int BaudRateEntry(DWORD baudRate);
// The raw intensity in whole percent of the maximum (0 for a maximum of 0).
int IntensityPercent(LONG raw, DWORD maximum);
// The raw intensity stored for a percentage: (percent + 0.5) % of the maximum, truncated, at most the
// maximum.
DWORD IntensityFromPercent(int percent, DWORD maximum);
// The duty cycle in tenths of a percent, rounded.
UINT DutyCycleTenths(double fraction);
// The fraction a typed duty cycle gives when it lies strictly between 0 and 1; none otherwise.
std::optional<double> AcceptedDutyCycle(UINT tenths);
// The typed time-out when the device takes it (0 to 8388607 ms); none otherwise.
std::optional<DWORD> AcceptedTimeout(UINT ms);
// "Version: M.m" of a firmware version x100 (the minor part not padded).
std::u16string VersionText(DWORD firmware);

} // namespace Quorix::Device::Projector

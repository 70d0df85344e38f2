/*
 * Converts between raw device values and dialog numbers with pure functions that keep no state.
 * Values going to the device are either clamped or refused with an empty optional, while values
 * for display fall back to 0 or the first entry.
 */
#include "projector/dialogs/device/ConfigurationRules.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Quorix::Device::Projector {
namespace {

constexpr DWORD kLargestTimeout = 8388607;

std::u16string widened(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

int BaudRateEntry(DWORD baudRate) {
    const auto* found = std::find(kConfigurationBaudRates.begin(), kConfigurationBaudRates.end(), baudRate);
    return found == kConfigurationBaudRates.end() ? 0
                                                  : static_cast<int>(found - kConfigurationBaudRates.begin());
}

int IntensityPercent(LONG raw, DWORD maximum) {
    if (maximum == 0) {
        return 0;
    }
    // The product is formed in 64 bits, since a raw value above 21474836 times 100 would overflow
    // 32 bits.
    return static_cast<int>(static_cast<long long>(raw) * 100 / static_cast<long long>(maximum));
}

DWORD IntensityFromPercent(int percent, DWORD maximum) {
    // The added half percent makes the truncating way back give the same percentage: 50 % of 4095
    // is stored as 2067, which reads as 50 again. For 100 the result exceeds the maximum and is
    // clamped below.
    const double raw = std::trunc((percent + 0.5) * 0.01 * maximum);
    if (raw <= 0) {
        return 0;
    }
    return raw >= maximum ? maximum : static_cast<DWORD>(raw);
}

UINT DutyCycleTenths(double fraction) {
    const double tenths = std::trunc(fraction * 1000 + 0.5);
    // Written as a negation so that NaN gives 0 too.
    if (!(tenths > 0)) {
        return 0;
    }
    return tenths >= 4294967295.0 ? 4294967295U : static_cast<UINT>(tenths);
}

std::optional<double> AcceptedDutyCycle(UINT tenths) {
    const double fraction = tenths / 1000.0;
    // Accepts 1 to 999 tenths; 1000 would be a fraction of exactly 1.
    if (fraction > 0 && fraction < 1) {
        return fraction;
    }
    return std::nullopt;
}

std::optional<DWORD> AcceptedTimeout(UINT ms) {
    if (ms <= kLargestTimeout) {
        return ms;
    }
    return std::nullopt;
}

std::u16string VersionText(DWORD firmware) {
    // Firmware 205 gives "2.5" and 250 gives "2.50".
    return u"Version: " + widened(std::to_string(firmware / 100)) + u"." +
           widened(std::to_string(firmware % 100));
}

} // namespace Quorix::Device::Projector

// Numbers as the calibration dialogs read and show them. Typed text is read like the calibration
// file's numbers (C locale, up to the first other character, so "12,5" is 12); what is no finite
// number ("nan", "inf", an overflow) and hex forms read as 0. Conversions to integers saturate.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace Quorix::Device::Projector::Calibration {

double TypedNumber(std::u16string_view text);

// The value cut towards zero and held within the integer type's range; NaN gives 0.
template <class Integer> Integer Saturated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double low = static_cast<double>(std::numeric_limits<Integer>::min());
    const double high = static_cast<double>(std::numeric_limits<Integer>::max());
    if (value <= low) {
        return std::numeric_limits<Integer>::min();
    }
    if (value >= high) {
        return std::numeric_limits<Integer>::max();
    }
    return static_cast<Integer>(value);
}

// A tracking time-out typed in milliseconds: above 65535 it is 65535.
WORD TypedTimeout(std::u16string_view text);

// printf of one number in the C locale, as the dialogs' texts show it.
std::u16string Formatted(const char* format, double value);
// "%02X" of a status byte.
std::u16string StatusText(BYTE status);

// A row name as the projector's figure text: Windows-1252, at most 128 bytes.
std::string FigureText(std::u16string_view name);

} // namespace Quorix::Device::Projector::Calibration

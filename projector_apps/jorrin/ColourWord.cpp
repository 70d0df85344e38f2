/*
 * Turns a colour code into a packed line word, a search byte and a display name. Each of the three
 * functions does its own fallback to green, so a new colour code has to be added to all of them.
 */
#include "projector_apps/jorrin/ColourWord.h"

#include <cmath>

namespace Jorrin {

DWORD ColourWord(int colour, double intensityPercent) {
    constexpr DWORD kFullGreen = 0x0F00FF00;
    DWORD rgb = 0;
    switch (colour) {
    case kRed:
        rgb = 0x00FF0000;
        break;
    case kGreen:
        rgb = 0x0000FF00;
        break;
    case kYellow:
        rgb = 0x00FFFF00;
        break;
    default:
        return kFullGreen;
    }
    // 50 percent gives 8 - 1 = 7, so red becomes 0x07FF0000; anything below 12.5 percent ends at
    // level 0.
    const double level = std::floor(intensityPercent / 6.25 - 1.0);
    // NaN compares false both ways and so gives level 0.
    const DWORD bits = level >= 15.0 ? 15u : (level >= 0.0 ? static_cast<DWORD>(level) : 0u);
    return (bits << 24) | rgb;
}

BYTE SearchColour(int colour) {
    return colour == kRed || colour == kYellow ? static_cast<BYTE>(colour) : static_cast<BYTE>(kGreen);
}

const char* ColourName(int colour) {
    return colour == kRed ? "Red" : (colour == kYellow ? "Yellow" : "Green");
}

} // namespace Jorrin

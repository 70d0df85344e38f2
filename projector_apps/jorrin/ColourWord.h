// The colour word of a projected line: bits 24-27 the intensity level, bits 0-23 the colour.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Jorrin {

// Colour codes of the program: 1 red, 2 green, 3 yellow.
inline constexpr int kRed = 1;
inline constexpr int kGreen = 2;
inline constexpr int kYellow = 3;

// The level is the whole part of (percent / 6.25 - 1), held to 0..15 (a percent above 100 would
// otherwise reach into bit 28). A colour code other than 1, 2, 3 gives green at full level.
DWORD ColourWord(int colour, double intensityPercent);
// The colour of a target search: 1, 2 and 3 stay, any other code gives green.
BYTE SearchColour(int colour);
// "Red", "Green" or "Yellow"; green for any other code.
const char* ColourName(int colour);

} // namespace Jorrin

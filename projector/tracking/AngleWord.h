// The projector's angle unit: 16-bit signed angle words of 90/65536 degree, with an optional signed
// fraction byte of 1/256 word step in received angles.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector::Tracking {

// degrees x 728.1778 truncated toward zero; 32767 whatever the sign when the product's magnitude
// exceeds 32750 or is not a number (so -45 degrees gives 32767, the unmeasured mark).
SHORT AngleWordFromDegrees(float degrees);
// (word + fraction / 256) x 90 / 65536.
float DegreesFromAngleWord(SHORT word, signed char fraction);

} // namespace Quorix::Device::Projector::Tracking

// The 24-bit words of the projector's DSP memory: three bytes, least significant first, read with
// bit 23 as the sign. Fractions hold value x 2^23, angles degrees / 45 x 2^23.
#pragma once

#include "platform/win32/WinTypes.h"

#include <optional>

namespace Quorix::Port {

inline constexpr LONG kDspWordLimit = 0x800000; // a stored value's magnitude stays below this

// The word at bytes[0..2], sign-extended.
LONG ReadDspWord(const BYTE* bytes);
// The word at bytes[0..2] as its unsigned 24-bit pattern.
DWORD ReadDspWordPattern(const BYTE* bytes);
// Stores the low 24 bits of value; FALSE and nothing stored when |value| >= 0x800000.
BOOL WriteDspWord(BYTE* bytes, LONG value);
// Stores the low 24 bits of the pattern as they are.
void WriteDspWordPattern(BYTE* bytes, DWORD pattern);

double FractionFromWord(LONG word);
double DegreesFromWord(LONG word);
// The word for a fraction or an angle, truncated toward zero; none when the value is not finite or
// its word would not fit.
std::optional<LONG> WordFromFraction(double fraction);
std::optional<LONG> WordFromDegrees(double degrees);

} // namespace Quorix::Port

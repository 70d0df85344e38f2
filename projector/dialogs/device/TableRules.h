// The state-space page's fields: which controller value each edit shows, and how.
#pragma once

#include "platform/win32/WinTypes.h"

#include <string>

namespace Quorix::Device::Projector::Properties {

inline constexpr int kFirstStateSpaceEdit = 1101;
inline constexpr int kLastStateSpaceEdit = 1120;

// The controller's value index edit 1101 to 1120 shows (A00 A01 A02 A10 A11 A12 A20 A21 A22 B0 B1 B2
// G0 G1 G2 C0 C1 C2 K Exp).
LONG StateSpaceIndex(int edit);
// "%.8f", the exponent (1120) "%.0f".
std::u16string StateSpaceText(int edit, double value);

} // namespace Quorix::Device::Projector::Properties

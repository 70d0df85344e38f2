// The modification stamp of a parameter set: date D = day x 10000 + month x 100 + (year - 2000),
// time T = hour x 10000 + minute x 100 + second.
#pragma once

#include "platform/win32/WinBase.h"

namespace Quorix::Port {

// Year 2000 + D mod 100, month (D / 100) mod 100, day (D / 10000) mod 100, and the same for the
// time; day of week and milliseconds 0.
SYSTEMTIME DecodeModificationTime(LONG date, LONG time);
LONG EncodeModificationDate(const SYSTEMTIME& time);
LONG EncodeModificationTime(const SYSTEMTIME& time);

} // namespace Quorix::Port

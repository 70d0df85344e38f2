// The local time as the LPT files write it.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/LocalTime.h"

// "%Y/%m/%d %H:%M:%S" of the time, each field zero-padded to its width.
CString FormatTimestamp(const SYSTEMTIME& time);
// The same of the platform's local time now (GetLocalTime, which tests can fix).
CString FormatTimestamp();

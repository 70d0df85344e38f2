// The calendar time of the platform and the local time, which tests and tools can fix for a scope.
#pragma once

#include "platform/win32/WinTypes.h"

#include <string>

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; // 0 Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// The local time of the system clock, or the time a ScopedLocalTime fixed.
void GetLocalTime(SYSTEMTIME* time);

namespace tvx {

// The local time (GetLocalTime) as strftime writes it with the format in the C locale ("%c" gives
// "Mon Mar 15 12:34:56 2021"); empty when it would not fit 127 characters.
std::string LocalTimeText(const char* format);

// Makes GetLocalTime answer with one fixed time, in every thread, for the lifetime of this object;
// then the previous answer returns.
class ScopedLocalTime {
public:
    explicit ScopedLocalTime(const SYSTEMTIME& time);
    ~ScopedLocalTime();
    ScopedLocalTime(const ScopedLocalTime&) = delete;
    ScopedLocalTime& operator=(const ScopedLocalTime&) = delete;

private:
    SYSTEMTIME m_time;
    const SYSTEMTIME* m_previous;
};

} // namespace tvx

/*
 * Answers GetLocalTime from the system clock, or from a process-wide pointer while a
 * ScopedLocalTime has it set. Each scope publishes the address of its own copy and puts the
 * earlier address back when it ends, so nested scopes must end in the reverse order of their
 * creation. LocalTimeText formats what GetLocalTime answers and so follows a fixed time too.
 */
#include "platform/win32/LocalTime.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {

std::atomic<const SYSTEMTIME*> g_fixedTime{nullptr};

SYSTEMTIME SystemLocalTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    SYSTEMTIME time{};
    // tm counts years from 1900 and months from 0, so 121 and 2 become 2021 and 3.
    time.wYear = static_cast<WORD>(local.tm_year + 1900);
    time.wMonth = static_cast<WORD>(local.tm_mon + 1);
    time.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time.wDay = static_cast<WORD>(local.tm_mday);
    time.wHour = static_cast<WORD>(local.tm_hour);
    time.wMinute = static_cast<WORD>(local.tm_min);
    time.wSecond = static_cast<WORD>(local.tm_sec);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count();
    // to_time_t may round up, which makes the remainder negative; the milliseconds are then 0.
    time.wMilliseconds = static_cast<WORD>(ms >= 0 && ms < 1000 ? ms : 0);
    return time;
}

} // namespace

void GetLocalTime(SYSTEMTIME* time) {
    const SYSTEMTIME* fixed = g_fixedTime.load();
    *time = fixed != nullptr ? *fixed : SystemLocalTime();
}

namespace tvx {

ScopedLocalTime::ScopedLocalTime(const SYSTEMTIME& time)
    : m_time(time), m_previous(g_fixedTime.exchange(&m_time)) {}

ScopedLocalTime::~ScopedLocalTime() {
    g_fixedTime.store(m_previous);
}

std::string LocalTimeText(const char* format) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::tm calendar{};
    calendar.tm_year = now.wYear - 1900;
    calendar.tm_mon = now.wMonth - 1;
    calendar.tm_mday = now.wDay;
    calendar.tm_hour = now.wHour;
    calendar.tm_min = now.wMinute;
    calendar.tm_sec = now.wSecond;
    calendar.tm_wday = now.wDayOfWeek;
    char text[128];
    // strftime returns 0 when the text does not fit, so the string is then empty and the buffer is
    // not read.
    return std::string(text, std::strftime(text, sizeof text, format, &calendar));
}

} // namespace tvx

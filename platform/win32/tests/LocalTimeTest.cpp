/*
 * Fixes the local time for a scope and checks that reading and formatting follow it, that nested
 * scopes restore the outer time, and that the real clock returns at the end.
 */
#include "platform/win32/WinBase.h"

#include <gtest/gtest.h>

namespace {

bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
           a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
           a.wMilliseconds == b.wMilliseconds;
}

TEST(LocalTimeTest, AFixedTimeHoldsForItsScopeAndNestedScopesRestoreTheOuterOne) {
    // The fields run year, month, weekday, day: Monday (1, counting from Sunday as 0), 15 March
    // 2021.
    const SYSTEMTIME outer{2021, 3, 1, 15, 12, 34, 56, 0};
    const SYSTEMTIME inner{2024, 2, 4, 29, 23, 59, 59, 999};
    SYSTEMTIME now{};
    {
        tvx::ScopedLocalTime fixOuter(outer);
        GetLocalTime(&now);
        EXPECT_TRUE(SameTime(now, outer));
        {
            tvx::ScopedLocalTime fixInner(inner);
            GetLocalTime(&now);
            EXPECT_TRUE(SameTime(now, inner));
        }
        GetLocalTime(&now);
        EXPECT_TRUE(SameTime(now, outer));
    }
    GetLocalTime(&now);
    // With both scopes gone the real clock answers again, and it is past that moment.
    EXPECT_FALSE(SameTime(now, outer));
}

TEST(LocalTimeTest, TheSystemTimeIsACalendarTime) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_GE(now.wYear, 2020);
    EXPECT_TRUE(now.wMonth >= 1 && now.wMonth <= 12);
    EXPECT_TRUE(now.wDay >= 1 && now.wDay <= 31);
    EXPECT_LE(now.wDayOfWeek, 6);
    EXPECT_LE(now.wHour, 23);
    EXPECT_LE(now.wMinute, 59);
    // 60 leaves room for a leap second.
    EXPECT_LE(now.wSecond, 60);
    EXPECT_LE(now.wMilliseconds, 999);
}

} // namespace

namespace {

TEST(LocalTimeTest, TextOfTheLocalTimeInTheCLocale) {
    // The weekday name in the text has to match the weekday field given here.
    const tvx::ScopedLocalTime fixed(SYSTEMTIME{2021, 3, 1, 15, 12, 34, 56, 0});
    EXPECT_EQ(tvx::LocalTimeText("%c"), "Mon Mar 15 12:34:56 2021");
    EXPECT_EQ(tvx::LocalTimeText("(%Y-%m-%d)"), "(2021-03-15)");
    EXPECT_EQ(tvx::LocalTimeText(""), "");
}

} // namespace

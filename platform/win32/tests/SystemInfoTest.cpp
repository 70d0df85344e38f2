/*
 * Checks that GetSystemInfo fills the structure anew, whatever it held before.
 */
#include "platform/win32/WinBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace tvx::test {
namespace {

TEST(SystemInfo, ProcessorsAreTheHardwareThreadsAtLeastOne) {
    SYSTEM_INFO info;
    info.dwPageSize = 7;
    GetSystemInfo(&info);
    // The standard lets hardware_concurrency return 0 when the number is unknown.
    EXPECT_EQ(info.dwNumberOfProcessors, std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(info.dwPageSize, 0u);
}

} // namespace
} // namespace tvx::test

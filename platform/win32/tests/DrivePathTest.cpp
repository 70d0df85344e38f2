/*
 * Checks how Windows paths become local ones below a root folder, with the environment variables
 * that decide the root replaced during each test.
 */
#include "platform/win32/DrivePath.h"
#include "testing/ScopedVariable.h"

#include <gtest/gtest.h>

#include <optional>

namespace tvx {
namespace {

TEST(DrivePath, MapsDriveLettersUnderTheRoot) {
    const test::ScopedVariable root("TVX_DRIVE_ROOT", "/tmp/drives/");
    struct Case {
        const char* path;
        const char* local;
    };
    // "d:/data/x.e57" gets an upper-case folder D, and "C:file.txt" counts from the drive's top.
    // Without a drive letter the path stays as it is, backslashes included.
    const Case cases[] = {
        {"C:\\QZTemp\\CloudTest.tvxE57", "/tmp/drives/C/QZTemp/CloudTest.tvxE57"},
        {"d:/data/x.e57", "/tmp/drives/D/data/x.e57"},
        {"C:file.txt", "/tmp/drives/C/file.txt"},
        {"/home/user/scan.e57", "/home/user/scan.e57"},
        {"relative\\name.txt", "relative\\name.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MapToLocalPath(c.path), c.local);
    }
}

TEST(DrivePath, DefaultRootIsUnderTheUsersDataFolder) {
    const test::ScopedVariable root("TVX_DRIVE_ROOT", std::nullopt);
    const test::ScopedVariable home("HOME", "/home/someone");
    EXPECT_EQ(DriveRoot(), "/home/someone/.local/share/tvx/drives");
}

} // namespace
} // namespace tvx

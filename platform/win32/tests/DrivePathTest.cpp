#include "platform/win32/DrivePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tvx {
namespace {

TEST(DrivePath, MapsDriveLettersUnderTheRoot) {
    ::setenv("TVX_DRIVE_ROOT", "/tmp/drives/", 1);
    struct Case {
        const char* path;
        const char* local;
    };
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
    ::unsetenv("TVX_DRIVE_ROOT");
}

TEST(DrivePath, DefaultRootIsUnderTheUsersDataFolder) {
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    ::unsetenv("TVX_DRIVE_ROOT");
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(DriveRoot(), "/home/someone/.local/share/tvx/drives");
    ::setenv("HOME", home.c_str(), 1);
}

} // namespace
} // namespace tvx

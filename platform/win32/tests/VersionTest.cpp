/*
 * Reads strings and version data from a test library loaded beside the program, then compares a
 * wanted Windows version with several simulated ones. The first test takes the path from module
 * handle to file name to version record. The second changes the platform version that the whole
 * program sees, and so puts the old one back at the end.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/WinVersion.h"
#include "platform/win32/tests/module/TestModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::u16string moduleFile(HMODULE module) {
    WCHAR path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    // Uses the returned length instead of looking for a terminator.
    return std::u16string(path, n);
}

TEST(VersionTest, ASharedLibraryFindsItsOwnFileResourcesAndVersion) {
    const HMODULE module = TestModuleHandle();
    ASSERT_NE(module, nullptr);
    EXPECT_NE(module, GetModuleHandleW(nullptr));
    const std::u16string file = moduleFile(module);
    EXPECT_NE(file.find(u"libwin32_test_module.so"), std::u16string::npos);

    WCHAR text[32];
    // The result is the length without the terminator: "Module string" has 13 characters.
    EXPECT_EQ(LoadStringW(module, 1, text, 32), 13);
    EXPECT_EQ(std::u16string(text), u"Module string");
    EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 1, text, 32), 0); // not the program's

    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    // VerQueryValueW hands back pointers into this buffer, so it must live as long as they are
    // read.
    std::vector<BYTE> record(size);
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, record.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(record.data(), u"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    // The value lies in a plain byte buffer. Copying it out avoids any demand on its alignment.
    std::memcpy(&fixed, value, sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    // Each half holds two 16-bit numbers, high word first: 0x00070008 is 7.8 and 0x0009000A below
    // is 9.10.
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00070008u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x0009000Au);
    EXPECT_EQ(fixed.dwFileType, 2u);
    ASSERT_TRUE(VerQueryValueW(record.data(), u"\\StringFileInfo\\040904B0\\ProductName", &value, &length));
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(value)), u"Platform Tests");
    ASSERT_TRUE(VerQueryValueW(record.data(), u"\\VarFileInfo\\Translation", &value, &length));
    // One translation entry is two 16-bit words, the language and the code page.
    EXPECT_EQ(length, 4u);
    EXPECT_FALSE(VerQueryValueW(record.data(), u"\\StringFileInfo\\040904B0\\Missing", &value, &length));

    EXPECT_EQ(GetFileVersionInfoSizeW(u"/no/such/module.so", nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST(VersionTest, VerifyVersionInfoComparesAgainstTheSetPlatformVersion) {
    const tvx::PlatformVersion saved = tvx::CurrentPlatformVersion();
    // Windows 5.1 with service pack 2.0 or later, each part "greater or equal".
    OSVERSIONINFOEXW wanted;
    wanted.dwOSVersionInfoSize = sizeof wanted;
    wanted.dwMajorVersion = 5;
    wanted.dwMinorVersion = 1;
    wanted.wServicePackMajor = 2;
    const DWORD parts = VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR | VER_SERVICEPACKMINOR;
    ULONGLONG mask = 0;
    for (const DWORD part :
         {VER_MAJORVERSION, VER_MINORVERSION, VER_SERVICEPACKMAJOR, VER_SERVICEPACKMINOR}) {
        // Each call adds the condition of one part to the mask so far, so the result has to be fed
        // back in.
        mask = VerSetConditionMask(mask, part, VER_GREATER_EQUAL);
    }
    struct Case {
        const char* name;
        tvx::PlatformVersion platform;
        BOOL expected;
    };
    // The parts are compared from major to minor to service pack, and a later one counts only when
    // those before it are equal. 6.0 without a service pack passes because 6 > 5 settles it, and
    // 5.0 with service pack 4 fails because 0 < 1 does.
    const Case cases[] = {
        {"5.1 service pack 1", {5, 1, 2600, 1, 0}, FALSE},
        {"5.1 service pack 2", {5, 1, 2600, 2, 0}, TRUE},
        {"6.0 without service pack", {6, 0, 6000, 0, 0}, TRUE},
        {"5.0 service pack 4", {5, 0, 2195, 4, 0}, FALSE},
        {"10.0", {}, TRUE},
    };
    // Five DWORDs, 128 characters of two bytes, three WORDs and two BYTEs: 20 + 256 + 6 + 2 = 284.
    // Characters of four bytes would break this layout.
    EXPECT_EQ(sizeof(OSVERSIONINFOEXW), 284u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvx::SetPlatformVersion(c.platform);
        EXPECT_EQ(VerifyVersionInfoW(&wanted, parts, mask), c.expected);
        if (!c.expected) {
            EXPECT_EQ(GetLastError(), ERROR_OLD_WIN_VERSION);
        }
    }
    tvx::SetPlatformVersion(saved);
}

} // namespace

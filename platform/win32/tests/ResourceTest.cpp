/*
 * Looks up dialogs and strings in the test program's own resources and checks both the results and
 * the last error. The lookups follow the platform's chain: find a resource by type, id and
 * language, load it, lock it, then read its bytes or create a dialog from them. The expected
 * values depend on the templates and strings in the test resources. The last test checks which
 * module a path or an address belongs to.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/tests/TestResources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ResourceTest, FindResourceExMatchesTheLanguageExactly) {
    const HMODULE self = GetModuleHandleW(nullptr);
    struct Case {
        const char* name;
        WORD id;
        LANGID language;
        DWORD error; // 0: found
    };
    const Case cases[] = {
        {"neutral form", IDD_FORM, 0, 0},
        {"German form", IDD_FORM, 7, 0},
        {"no German status dialog", IDD_STATUS, 7, ERROR_RESOURCE_LANG_NOT_FOUND},
        {"no English (US) form", IDD_FORM, 0x409, ERROR_RESOURCE_LANG_NOT_FOUND},
        {"no such dialog", 999, 0, ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A successful lookup is expected to leave the error alone, so the code of the previous
        // case has to be cleared first.
        SetLastError(0);
        const HRSRC found = FindResourceExW(self, RT_DIALOG, MAKEINTRESOURCEW(c.id), c.language);
        EXPECT_EQ(found != nullptr, c.error == 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(FindResourceExW(self, RT_RCDATA, MAKEINTRESOURCEW(1), 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST(ResourceTest, GermanTemplateCreatesTheGermanDialog) {
    const HMODULE self = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceExW(self, RT_DIALOG, MAKEINTRESOURCEW(IDD_FORM), 7);
    ASSERT_NE(found, nullptr);
    const void* bytes = LockResource(LoadResource(self, found));
    ASSERT_NE(bytes, nullptr);
    // 18 bytes is the fixed head of a dialog template, so a real one must be larger.
    EXPECT_GT(SizeofResource(self, found), 18u);
    const HWND dialog = CreateDialogIndirectParamW(self, bytes, nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    WCHAR caption[32];
    GetWindowTextW(dialog, caption, 32);
    EXPECT_EQ(std::u16string(caption), u"Formular");
    // The German form has no such control, which shows together with the caption that the neutral
    // form was not used.
    EXPECT_EQ(GetDlgItem(dialog, IDC_NAME), nullptr);
    EXPECT_NE(GetDlgItem(dialog, IDOK), nullptr);
    DestroyWindow(dialog);
}

TEST(ResourceTest, LoadStringReadsTheStringTable) {
    const HMODULE self = GetModuleHandleW(nullptr);
    WCHAR buffer[64];
    EXPECT_EQ(LoadStringW(self, IDS_SOCKETS, buffer, 64), 38);
    EXPECT_EQ(std::u16string(buffer), u"Windows sockets initialization failed.");
    // A capacity of 11 holds 10 characters and the terminator, which the count leaves out.
    EXPECT_EQ(LoadStringW(self, IDS_LONG, buffer, 11), 10); // truncated to the capacity
    EXPECT_EQ(std::u16string(buffer), u"0123456789");
    EXPECT_EQ(LoadStringW(self, 105, buffer, 64), 0); // no such string in the block
    EXPECT_EQ(buffer[0], u'\0');
    const WCHAR* direct = nullptr;
    // With capacity 0 the call stores a pointer to the text in the resource instead of copying it.
    // That text need not end in a zero, so the returned length must be used to read it.
    EXPECT_EQ(LoadStringW(self, IDS_ABOUT, reinterpret_cast<LPWSTR>(&direct), 0), 16);
    EXPECT_EQ(std::u16string(direct, 16), u"&About Status...");

    // Strings are stored in blocks of 16, numbered from 1. Entry 5 of block 7 is id 6 * 16 + 5 =
    // 101.
    const HRSRC german = FindResourceExW(self, RT_STRING, MAKEINTRESOURCEW(IDS_ABOUT / 16 + 1), 7);
    ASSERT_NE(german, nullptr);
    const auto* block = static_cast<const unsigned char*>(LockResource(LoadResource(self, german)));
    // entry 5 of block 7: entries 0..4 are empty (one zero WORD each), then length 15 and the text
    EXPECT_EQ(block[10], 15);
    // Five empty entries take bytes 0 to 9 and the length takes 10 and 11, so the text starts at
    // 12, low byte first.
    EXPECT_EQ(block[12] | (block[13] << 8), u'&');
    EXPECT_EQ(block[14] | (block[15] << 8), u'\u00DC');
}

TEST(ResourceTest, ModuleFileNameIsTheProgram) {
    WCHAR path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    ASSERT_GT(n, 0u);
    const std::u16string name(path, n);
    EXPECT_NE(name.find(u"win32_tests"), std::u16string::npos);
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 4), 4u); // truncated: the capacity, with the error set
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // An address inside the program (this test) belongs to the program's module; the stand-in
    // itself is a shared library of its own.
    static const int insideTheProgram = 0;
    EXPECT_EQ(tvx::ModuleFromAddress(&insideTheProgram), GetModuleHandleW(nullptr));
    EXPECT_NE(tvx::ModuleFromAddress(reinterpret_cast<const void*>(&GetModuleHandleW)),
              GetModuleHandleW(nullptr));
}

} // namespace

/*
 * Writes values to a registry key, closes it, and reads them back through a new handle, then
 * checks the exact text of the store file. Key and value names are looked up in another case than
 * they were written in. The scratch environment supplies the store file, and the key must not
 * exist in it beforehand.
 */
#include "platform/win32/WinReg.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    const tvx::test::ScratchEnvironment m_environment;
};

TEST_F(RegistryTest, ValuesSurviveInTheStoreFile) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Feskar", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    const DWORD port = 10101;
    EXPECT_EQ(RegSetValueExW(key, u"Port", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&port), sizeof port),
              ERROR_SUCCESS);
    const char16_t host[] = u"127.0.0.1";
    // The size is in bytes and includes the terminator: 10 characters of 2 bytes make 20.
    EXPECT_EQ(RegSetValueExW(key, u"Host", 0, REG_SZ, reinterpret_cast<const BYTE*>(host), sizeof host),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\TORVANE\\Feskar", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    EXPECT_EQ(RegQueryValueExW(key, u"port", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 10101u);
    size = 0;
    // Without a buffer the call only reports the size needed, which the caller can then allocate.
    EXPECT_EQ(RegQueryValueExW(key, u"Host", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof host);
    BYTE small[4];
    size = sizeof small;
    // Four bytes cannot hold the 20 of the value, so the call reports that there is more.
    EXPECT_EQ(RegQueryValueExW(key, u"Host", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(RegDeleteValueW(key, u"Port"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, u"Port", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    std::ifstream in(m_environment.registryFile(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The file keeps the spelling used at creation, not the one used to open the key. Each value
    // is its type number, 1 for REG_SZ, and its bytes in hex: '1' is 3100, low byte first, and the
    // final 0000 is the terminator. Port is missing because it was deleted above.
    EXPECT_EQ(text.str(), "[HKEY_CURRENT_USER\\Software\\Torvane\\Feskar]\r\n"
                          "Host=1:3100320037002e0030002e0030002e0031000000\r\n");
}

} // namespace

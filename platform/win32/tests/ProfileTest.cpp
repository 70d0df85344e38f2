/*
 * Checks the private profile calls against real files in a temporary folder. The fixture writes a
 * small settings file before each test; reads go through get() or straight to the calls, and
 * writes are judged by comparing the file's whole bytes. Files are opened in binary mode so that
 * line endings take part in the comparison. The last test repeats reading and writing with the
 * narrow calls on a file in the Windows code page.
 */
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinBase.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using tvx::test::TempFolder;

// The blanks around 1250, the quotes and the empty line before [Other] are all relied on by the
// tests below, so changing them changes expected results.
const std::string kSettings = "; projector settings\r\n"
                              "[Calibration]\r\n"
                              "Distance = 1250 \r\n"
                              "Name=\"Projector A\"\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "x=1\r\n";

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a profile call opens the file.
        std::ofstream(m_folder.path("settings.ini"), std::ios::binary) << kSettings;
        m_file = tvx::Utf8ToUtf16(m_folder.path("settings.ini"));
    }
    std::string fileText() const {
        std::ifstream in(m_folder.path("settings.ini"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Cuts the buffer to the count the call returns. The buffer starts full of '?', so a count
    // that is too large shows up in the comparison. The capacity includes the terminator: 5 leaves
    // room for "Proj".
    std::u16string get(const char16_t* section, const char16_t* key, const char16_t* fallback,
                       DWORD capacity = 64) {
        std::u16string buffer(capacity, u'?');
        const DWORD n =
            GetPrivateProfileStringW(section, key, fallback, buffer.data(), capacity, m_file.c_str());
        return buffer.substr(0, n);
    }

    TempFolder m_folder;
    std::u16string m_file;
};

TEST_F(ProfileTest, ReadsLikeThePlatform) {
    struct Case {
        const char* name;
        const char16_t* section;
        const char16_t* key;
        const char16_t* fallback;
        std::u16string expected;
    };
    const Case cases[] = {
        {"blanks around the value go", u"Calibration", u"Distance", u"0", u"1250"},
        {"names ignore case", u"CALIBRATION", u"distance", u"0", u"1250"},
        {"enclosing quotes go", u"Calibration", u"Name", u"", u"Projector A"},
        {"missing key: default without trailing blanks", u"Calibration", u"Offset", u"dflt  ", u"dflt"},
        {"missing section: default", u"Nothing", u"x", u"7", u"7"},
        {"null default: empty", u"Nothing", u"x", nullptr, u""},
        {"comment is no key", u"Calibration", u"; projector settings", u"none", u"none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(get(c.section, c.key, c.fallback), c.expected);
    }
    EXPECT_EQ(get(u"Calibration", u"Name", u"", 5), u"Proj"); // cut to the buffer, terminator included
    EXPECT_EQ(GetPrivateProfileIntW(u"calibration", u"DISTANCE", 3, m_file.c_str()), 1250u);
    // The key exists, so the default 3 is not used; text without leading digits counts as 0.
    EXPECT_EQ(GetPrivateProfileIntW(u"Calibration", u"Name", 3, m_file.c_str()), 0u); // not a number
    // The result is unsigned, so a negative default has to be cast back before it compares equal
    // to -7.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntW(u"Calibration", u"Missing", -7, m_file.c_str())), -7);
    EXPECT_EQ(get(u"Nothing", u"x", u"d"), u"d");
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"k", 42, u"/no/such/folder/file.ini"), 42u);
}

TEST_F(ProfileTest, ListsSectionsAndKeys) {
    WCHAR buffer[64];
    // Each name counts with its terminator: 11 + 1 for Calibration and 5 + 1 for Other make 18.
    // The closing second zero is not counted, which is why 19 characters are compared.
    EXPECT_EQ(GetPrivateProfileSectionNamesW(buffer, 64, m_file.c_str()), 18u);
    EXPECT_EQ(std::u16string(buffer, 19), std::u16string(u"Calibration\0Other\0\0", 19));
    // A null key asks for the names of the keys in the section: 8 + 1 and 4 + 1 make 14.
    EXPECT_EQ(GetPrivateProfileStringW(u"Calibration", nullptr, u"", buffer, 64, m_file.c_str()), 14u);
    EXPECT_EQ(std::u16string(buffer, 15), std::u16string(u"Distance\0Name\0\0", 15));
    EXPECT_EQ(GetPrivateProfileSectionNamesW(buffer, 8, m_file.c_str()), 6u); // cut short: capacity - 2
    EXPECT_EQ(std::u16string(buffer, 8), std::u16string(u"Calibr\0\0", 8));
}

TEST_F(ProfileTest, WritesKeepEverythingElse) {
    // The line is found whatever the case and keeps the file's spelling of the key, but loses the
    // blanks around the value.
    EXPECT_TRUE(WritePrivateProfileStringW(u"calibration", u"DISTANCE", u"1300", m_file.c_str()));
    // A new key goes after the section's last key, ahead of the empty line; a new section goes to
    // the end of the file.
    EXPECT_TRUE(WritePrivateProfileStringW(u"Calibration", u"Offset", u"2", m_file.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringW(u"New", u"a", u"b", m_file.c_str()));
    EXPECT_EQ(fileText(), "; projector settings\r\n"
                          "[Calibration]\r\n"
                          "Distance=1300\r\n"
                          "Name=\"Projector A\"\r\n"
                          "Offset=2\r\n"
                          "\r\n"
                          "[Other]\r\n"
                          "x=1\r\n"
                          "[New]\r\n"
                          "a=b\r\n");
    // A null value removes the key's line, and a null key below removes the section with its
    // header and keys. The empty line before [Other] stays.
    EXPECT_TRUE(WritePrivateProfileStringW(u"Calibration", u"Name", nullptr, m_file.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringW(u"Other", nullptr, nullptr, m_file.c_str()));
    EXPECT_EQ(fileText(), "; projector settings\r\n"
                          "[Calibration]\r\n"
                          "Distance=1300\r\n"
                          "Offset=2\r\n"
                          "\r\n"
                          "[New]\r\n"
                          "a=b\r\n");
}

TEST_F(ProfileTest, MissingFileIsCreatedAndLineEndingsAreKept) {
    const std::u16string fresh = tvx::Utf8ToUtf16(m_folder.path("fresh.ini"));
    EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", fresh.c_str()));
    std::ifstream in(m_folder.path("fresh.ini"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[S]\r\nk=v\r\n");

    // A file that already uses bare line feeds must get its new line in the same style, while the
    // newly created one above uses CR LF.
    std::ofstream(m_folder.path("unix.ini"), std::ios::binary) << "[S]\nk=v\n";
    const std::u16string unix = tvx::Utf8ToUtf16(m_folder.path("unix.ini"));
    EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"k2", u"w", unix.c_str()));
    std::ifstream unixIn(m_folder.path("unix.ini"), std::ios::binary);
    std::ostringstream unixText;
    unixText << unixIn.rdbuf();
    EXPECT_EQ(unixText.str(), "[S]\nk=v\nk2=w\n");
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"/no/such/folder/x.ini"));
}

TEST_F(ProfileTest, WindowsCodePageFilesAndNarrowCalls) {
    // E4 and FC are single letters with umlauts in Windows-1252 and do not form valid UTF-8 here.
    std::ofstream(m_folder.path("latin.ini"), std::ios::binary) << "[Ger\xE4t]\r\nName=M\xFCller\r\n";
    const std::string file = m_folder.path("latin.ini");
    char buffer[32];
    // C4 is the capital of E4, so case is ignored beyond ASCII too. The count of 6 is in code page
    // bytes; as UTF-8 the name would take 7.
    EXPECT_EQ(GetPrivateProfileStringA("GER\xC4T", "name", "", buffer, 32, file.c_str()), 6u);
    EXPECT_EQ(std::string(buffer), "M\xFCller");
    EXPECT_EQ(GetPrivateProfileIntA("Ger\xE4t", "Count", 5, file.c_str()), 5u);
    EXPECT_TRUE(WritePrivateProfileStringA("Ger\xE4t", "Count", "6", file.c_str()));
    EXPECT_EQ(GetPrivateProfileIntA("Ger\xE4t", "Count", 5, file.c_str()), 6u);
}

} // namespace

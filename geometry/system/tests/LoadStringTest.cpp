/*
 * Checks string lookup by id and language in the module that the executable object currently
 * holds. LoadString is given no module, so each test first initialises a CExecutable to choose
 * one. The buffers start with a default text, which must survive a failed lookup.
 */
#include "geometry/system/user/LoadString.h"

#include "geometry/system/CExecutable.h"
#include "geometry/system/tests/SystemTestIds.h"
#include "platform/win32/WinRes.h"

#include <gtest/gtest.h>

#include <string>

namespace System::User {
namespace {

// Makes a text of known length by cycling through 26 letters: from a, index 25 is z, index 26 is a
// again, and a text of 127 ends in w.
std::u16string letters(char16_t first, std::size_t count) {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += static_cast<char16_t>(first + i % 26);
    }
    return text;
}

TEST(LoadStringTest, StringsComeFromTheLibrarysTableInTheLanguageAsked) {
    CExecutable library;
    ASSERT_TRUE(library.Initialize(GetModuleHandleW(nullptr)));
    const std::u16string kDefault = u"built-in";
    struct Case {
        const char* name;
        UINT id;
        LANGID language;
        // An empty entry counts as found and clears the buffer, while a missing block or language
        // gives FALSE and keeps the default.
        BOOL found;
        std::u16string text;
    };
    const Case cases[] = {
        {"English: entry 7 of block 7", IDS_PROJECTOR, LANG_NEUTRAL, TRUE, u"Projector"},
        {"German", IDS_PROJECTOR, LANG_GERMAN, TRUE, u"Projektor"},
        {"127 characters", IDS_127_CHARACTERS, LANG_NEUTRAL, TRUE, letters(u'a', 127)},
        {"128 characters do not fit", IDS_128_CHARACTERS, LANG_NEUTRAL, FALSE, kDefault},
        {"an empty entry of a block that exists", IDS_EMPTY_ENTRY, LANG_NEUTRAL, TRUE, u""},
        {"a block the German table does not have", IDS_OTHER_BLOCK, LANG_GERMAN, FALSE, kDefault},
        {"a language without a table", IDS_PROJECTOR, LANG_ENGLISH, FALSE, kDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WCHAR buffer[kStringCapacity];
        std::copy(kDefault.begin(), kDefault.end(), buffer);
        // The copy above brings no terminator and the buffer is uninitialised, so it is ended
        // here.
        buffer[kDefault.size()] = u'\0';
        EXPECT_EQ(LoadString(c.id, buffer, c.language), c.found);
        EXPECT_EQ(std::u16string(buffer), c.text);
    }
}

TEST(LoadStringTest, StringsComeFromTheModuleOfTheExecutableObject) {
    // A shared library without a string table holds the executable object now.
    CExecutable other;
    // The address of a platform function selects the library which contains that function, not the
    // test program.
    other.Initialize(tvx::ModuleFromAddress(reinterpret_cast<const void*>(&GetModuleFileNameW)));
    WCHAR buffer[kStringCapacity] = u"built-in";
    EXPECT_FALSE(LoadString(IDS_PROJECTOR, buffer, LANG_NEUTRAL));
    EXPECT_EQ(std::u16string(buffer), u"built-in");
}

} // namespace
} // namespace System::User

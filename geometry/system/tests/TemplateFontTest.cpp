/*
 * Checks how a dialog template takes over the font size of its parent window. The first test
 * covers the conversion from font height to points, the second patches whole templates and
 * compares them with their originals, and the third cuts templates short to find where patching
 * becomes possible. The templates come from the test program's own resources, and ParentWindow
 * supplies the fonts.
 */
#include "geometry/system/detail/TemplateFont.h"

#include "geometry/system/detail/DialogTemplateCopy.h"
#include "geometry/system/tests/ParentWindow.h"
#include "geometry/system/tests/SystemTestIds.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/WinRes.h"

#include <gtest/gtest.h>

#include <vector>

namespace System::detail {
namespace {

// Returns a vector of its own because the span points into the template copy, which is gone when
// this function returns. The caller may then change the bytes freely.
std::vector<std::byte> templateBytes(WORD id, LANGID language) {
    DialogTemplateCopy copy(GetModuleHandleW(nullptr), id, language);
    const std::span<std::byte> bytes = copy.bytes();
    return std::vector<std::byte>(bytes.begin(), bytes.end());
}

TEST(TemplateFontTest, TheParentFontHeightBecomesAPointSize) {
    struct Case {
        const char* name;
        // A negative height is a character height and a positive one a cell height, yet both
        // convert alike: -11 gives 11 * 72 / 96 = 8.25, rounded to 8, and 16 gives -12, whose sign
        // is dropped.
        LONG height;
        DWORD points;
    };
    // At 96 pixels per inch: -MulDiv(h, 72, 96), without sign.
    const Case cases[] = {
        {"9 points as a character height", -12, 9},
        {"8 points of 11 pixels", -11, 8},
        {"a cell height of 16 pixels", 16, 12},
        {"no font", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParentWindow parent({0, 0, 300, 200}, c.height);
        EXPECT_EQ(ParentFontPointSize(parent.hwnd()), c.points);
    }
    // No window at all counts as no font.
    EXPECT_EQ(ParentFontPointSize(nullptr), 0u);
}

TEST(TemplateFontTest, OnlyThePointSizeOfATemplateWithAFontChanges) {
    ParentWindow ninePoints({0, 0, 300, 200}, -12);
    ParentWindow withoutFont({0, 0, 300, 200}, 0);
    struct Case {
        const char* name;
        WORD id;
        LANGID language;
        HWND parent;
        BOOL patched;
        // When nothing is patched this is the template's own size, or 0 where it carries no font.
        WORD pointSize; // afterwards
    };
    const Case cases[] = {
        {"extended template", IDD_TEST_DIALOG, LANG_NEUTRAL, ninePoints.hwnd(), TRUE, 9},
        {"extended template of 10 points", IDD_TEST_DIALOG, LANG_GERMAN, ninePoints.hwnd(), TRUE, 9},
        {"plain template", IDD_PAGE_DETAILS, LANG_NEUTRAL, ninePoints.hwnd(), TRUE, 9},
        {"menu by ordinal, class by name", IDD_MENU_AND_CLASS, LANG_NEUTRAL, ninePoints.hwnd(), TRUE, 9},
        {"no parent window", IDD_TEST_DIALOG, LANG_GERMAN, nullptr, FALSE, 10},
        {"parent without font", IDD_MENU_AND_CLASS, LANG_NEUTRAL, withoutFont.hwnd(), FALSE, 10},
        {"plain template without DS_SETFONT", IDD_NO_FONT, LANG_NEUTRAL, ninePoints.hwnd(), FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::byte> bytes = templateBytes(c.id, c.language);
        ASSERT_FALSE(bytes.empty());
        // Patching works in place, so the untouched bytes are kept for the comparison.
        const std::vector<std::byte> original = bytes;
        EXPECT_EQ(PatchTemplateFont(bytes, c.parent), c.patched);
        const auto before = tvx::ParseDialogTemplate(original);
        const auto after = tvx::ParseDialogTemplate(bytes);
        ASSERT_TRUE(before && after);
        EXPECT_EQ(after->pointSize, c.pointSize);
        // Everything else stays: only the point size word may differ.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            differing += bytes[i] != original[i] ? 1 : 0;
        }
        // The sizes here are below 256, so a change such as 10 to 9 touches only the low byte of
        // the word. The bound is an upper one because a template may already have the size asked
        // for.
        EXPECT_LE(differing, c.patched ? 1u : 0u);
        EXPECT_EQ(after->typeface, before->typeface);
        EXPECT_EQ(after->weight, before->weight);
        EXPECT_EQ(after->title, before->title);
        EXPECT_EQ(after->menu.ordinal, before->menu.ordinal);
        EXPECT_EQ(after->className.name, before->className.name);
    }
}

TEST(TemplateFontTest, TemplatesThatEndEarlyAreLeftAlone) {
    ParentWindow ninePoints({0, 0, 300, 200}, -12);
    for (const WORD id : {IDD_TEST_DIALOG, IDD_MENU_AND_CLASS}) {
        const std::vector<std::byte> whole = templateBytes(id, LANG_NEUTRAL);
        // The menu, class and title strings and the point size must all lie within the bytes.
        const auto parsed = tvx::ParseDialogTemplate(whole);
        ASSERT_TRUE(parsed);
        // Bytes before the menu field: 26 in the extended header, 18 in the plain one.
        const std::size_t fixed = parsed->extended ? 26 : 18;
        // Offset just past the point size. An ordinal takes two words, a marker and the number; a
        // name takes its characters and a terminator, so an absent field is a single zero word. An
        // extended template without menu or class and with a title of 4 characters gives 26 + 2 +
        // 2 + 10 + 2 = 42.
        const std::size_t sizeEnd =
            fixed + 2 * (parsed->menu.isOrdinal ? 2 : parsed->menu.name.size() + 1) +
            2 * (parsed->className.isOrdinal ? 2 : parsed->className.name.size() + 1) +
            2 * (parsed->title.size() + 1) + 2;
        // Runs from the empty template up to one that lacks only the last byte of the point size.
        for (std::size_t n = 0; n < sizeEnd; ++n) {
            SCOPED_TRACE(n);
            std::vector<std::byte> prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_FALSE(PatchTemplateFont(prefix, ninePoints.hwnd()));
        }
        // Ending right after the point size is enough: the weight and typeface that follow are not
        // needed for the patch.
        std::vector<std::byte> enough(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(sizeEnd));
        EXPECT_TRUE(PatchTemplateFont(enough, ninePoints.hwnd()));
    }
}

} // namespace
} // namespace System::detail

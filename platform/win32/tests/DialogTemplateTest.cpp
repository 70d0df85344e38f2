#include "platform/win32/DialogTemplate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A plain template written out by hand: a pop-up with a caption, titled "Hi", at (10, 20) of size
// 100 x 50, holding one push button "OK" (id 1) at (5, 6) of size 40 x 12.
const std::vector<unsigned char> kPlain = {
    0x00, 0x00, 0xC0, 0x80,                         // style WS_POPUP | WS_CAPTION
    0x00, 0x00, 0x00, 0x00,                         // exStyle
    0x01, 0x00,                                     // one item
    0x0A, 0x00, 0x14, 0x00, 0x64, 0x00, 0x32, 0x00, // x y cx cy
    0x00, 0x00,                                     // no menu
    0x00, 0x00,                                     // default class
    0x48, 0x00, 0x69, 0x00, 0x00, 0x00,             // "Hi"
    // item at offset 28 (already on a 4-byte boundary)
    0x01, 0x00, 0x00, 0x50,                         // style WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON
    0x00, 0x00, 0x00, 0x00,                         // exStyle
    0x05, 0x00, 0x06, 0x00, 0x28, 0x00, 0x0C, 0x00, // x y cx cy
    0x01, 0x00,                                     // id 1
    0xFF, 0xFF, 0x80, 0x00,                         // class ordinal 0x80: Button
    0x4F, 0x00, 0x4B, 0x00, 0x00, 0x00,             // "OK"
    0x00, 0x00,                                     // no creation data
};

std::span<const std::byte> bytesOf(const std::vector<unsigned char>& v, std::size_t size) {
    return std::as_bytes(std::span(v.data(), size));
}

TEST(DialogTemplateTest, WritesATemplateMadeInCodeAsTheResourceCompilerDoes) {
    tvx::DialogTemplate dlg;
    dlg.style = 0x80C00000;
    dlg.x = 10;
    dlg.y = 20;
    dlg.cx = 100;
    dlg.cy = 50;
    dlg.title = u"Hi";
    tvx::DialogItemTemplate ok;
    ok.style = 0x50000001;
    ok.x = 5;
    ok.y = 6;
    ok.cx = 40;
    ok.cy = 12;
    ok.id = 1;
    ok.className = u"Button";
    ok.title.name = u"OK";
    dlg.items.push_back(ok);
    const std::vector<std::byte> written = tvx::WriteDialogTemplate(dlg);
    const std::span<const std::byte> expected = bytesOf(kPlain, kPlain.size());
    EXPECT_TRUE(std::equal(written.begin(), written.end(), expected.begin(), expected.end()));
}

TEST(DialogTemplateTest, ReadsAPlainTemplate) {
    std::string error;
    const auto dlg = tvx::ParseDialogTemplate(bytesOf(kPlain, kPlain.size()), &error);
    ASSERT_TRUE(dlg) << error;
    EXPECT_FALSE(dlg->extended);
    EXPECT_EQ(dlg->style, 0x80C00000u);
    EXPECT_EQ(dlg->title, u"Hi");
    EXPECT_EQ(dlg->x, 10);
    EXPECT_EQ(dlg->cy, 50);
    EXPECT_FALSE(dlg->hasFont);
    ASSERT_EQ(dlg->items.size(), 1u);
    const tvx::DialogItemTemplate& item = dlg->items[0];
    EXPECT_EQ(item.className, u"Button");
    EXPECT_EQ(item.title.name, u"OK");
    EXPECT_EQ(item.id, 1u);
    EXPECT_EQ(item.style, 0x50000001u);
    EXPECT_EQ(item.cx, 40);
}

TEST(DialogTemplateTest, EveryTruncationFailsCleanly) {
    for (std::size_t size = 0; size < kPlain.size(); ++size) {
        SCOPED_TRACE(size);
        std::string error;
        EXPECT_FALSE(tvx::ParseDialogTemplate(bytesOf(kPlain, size), &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(DialogTemplateTest, RejectsLyingCountsAndUnknownOrdinals) {
    struct Case {
        const char* name;
        std::size_t offset;
        unsigned char value;
    };
    const Case cases[] = {
        {"item count far above the bytes", 9, 0xFF},
        {"unknown predefined class", 48, 0x90},
        {"creation data longer than the rest", 56, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = kPlain;
        bytes[c.offset] = c.value;
        EXPECT_FALSE(tvx::ParseDialogTemplate(bytesOf(bytes, bytes.size())));
    }
}

} // namespace

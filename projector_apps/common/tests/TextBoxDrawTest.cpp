/*
 * Draws text boxes onto a recording device context and compares the list of drawing steps with the
 * expected one. A table supplies the box, the area, the highlight and how many fonts and pens may
 * be created before creation fails. Each row also names the message expected and where the box's
 * stored corner must end up. Separate tests cover drawing twice and the recorder's own text
 * measurement, on which the expected font sizes rest.
 */
#include "platform/mfc/CDC.h"
#include "platform/win32/GdiFailures.h"
#include "platform/win32/MessageSink.h"
#include "projector_apps/common/TextBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

// One row of the table. The trace lists the steps in order; a fill is written as left,top and then
// width,height, while a line gives its two end points.
struct DrawCase {
    std::string name;
    std::function<void(TextBox&)> setup;
    CRect area;
    BYTE highlight;
    int fontsAllowed; // -1: every font is created
    int pensAllowed;
    Trace trace;
    std::string message; // the message box shown, empty for none
    Vector2D bottomRight;
};

void twoLines(TextBox& box) {
    box.Lines.Add("ab");
    box.Lines.Add("cdef");
}

// The four sides of a default box in a 400 x 200 area, closed by the return to a black pen. The
// right and bottom follow from the corner at 0.25: 400 * 0.25 = 100 and 200 * 0.25 = 50. The fill
// is not part of this list.
const Trace kDefaultFrameAndFill = {"line 4,2 100,2", "line 100,2 100,50", "line 100,50 4,50",
                                    "line 4,50 4,2", "pen solid 1 0x000000"};

// The head is taken by value because it is extended and returned.
Trace join(Trace head, const Trace& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

const std::vector<DrawCase>& drawCases() {
    // In the first row the longest line is 4 * 8 = 32 pixels wide and the two lines are 32 high.
    // The box is under 50 high, so only a factor of 1 fits and the font stays at -16. The second
    // line starts 16 lower, at 19.
    static const std::vector<DrawCase> cases = {
        {"highlighted box with two lines",
         twoLines,
         CRect(0, 0, 400, 200),
         1,
         -1,
         -1,
         join(join({"text-colour 0xFF0000", "bk-mode transparent", "font -16", "pen dot 1 0x000000"},
                   kDefaultFrameAndFill),
              {"fill 5,3 95,47 0xD7D7D7", "font -16", "text 5,3 \"ab\"", "text 5,19 \"cdef\"", "font 0"}),
         "",
         {0.25, 0.25}},
        {"whole offset area scales the font by a whole factor",
         [](TextBox& box) {
             // Two characters measure 16 x 16 in the base font. The height of about 200 allows 12
             // whole times that, the width more, so the smaller factor wins: 12 * 16 = 192.
             // Positions include the area's corner, hence the text at 11,21.
             box.TopLeft = {0, 0};
             box.BottomRight = {1, 1};
             box.Lines.Add("ab");
         },
         CRect(10, 20, 410, 220),
         0,
         -1,
         -1,
         {"text-colour 0xFF0000", "bk-mode transparent", "font -16", "fill 11,21 399,199 0xD7D7D7",
          "font -192", "text 11,21 \"ab\"", "font 0"},
         "",
         {1, 1}},
        {"a line wider than the box gets the default height",
         [](TextBox& box) { box.Lines.Add("abcdefghijklmnopqrst"); },
         CRect(0, 0, 400, 200),
         0,
         -1,
         -1,
         {"text-colour 0xFF0000", "bk-mode transparent", "font -16", "fill 5,3 95,47 0xD7D7D7", "font 0",
          "text 5,3 \"abcdefghijklmnopqrst\"", "font 0"},
         "",
         {0.25, 0.25}},
        {"invisible",
         [](TextBox& box) { box.Visible = 0; },
         CRect(0, 0, 400, 200),
         1,
         -1,
         -1,
         {},
         "",
         {0.25, 0.25}},
        {"area without width", twoLines, CRect(10, 10, 10, 50), 1, -1, -1, {}, "", {0.25, 0.25}},
        {"area turned upside down", twoLines, CRect(0, 50, 400, 10), 1, -1, -1, {}, "", {0.25, 0.25}},
        {"corners closer than 10 pixels widen the box and move its stored corner",
         [](TextBox& box) {
             // In pixels the corners are (200, 150) and (204, 152). The second moves to (210,
             // 160), which is stored as a fraction of the 200 x 200 area: (210 - 100) / 200 = 0.55
             // and (160 - 50) / 200 = 0.55.
             box.TopLeft = {0.5, 0.5};
             box.BottomRight = {0.52, 0.51};
         },
         CRect(100, 50, 300, 250),
         0,
         -1,
         -1,
         {"text-colour 0xFF0000", "bk-mode transparent", "font -16", "fill 201,151 9,9 0xD7D7D7", "font -16",
          "font 0"},
         "",
         {0.55, 0.55}},
        {"no lines: frame and fill only",
         [](TextBox& box) {
             // DrawFrame gives a solid pen in the frame's colour; the highlight in the first row
             // gives a dotted black one.
             box.DrawFrame = 1;
             box.FrameColour = 0x123456;
         },
         CRect(0, 0, 400, 200),
         0,
         -1,
         -1,
         join(join({"text-colour 0xFF0000", "bk-mode transparent", "font -16", "pen solid 1 0x123456"},
                   kDefaultFrameAndFill),
              {"fill 5,3 95,47 0xD7D7D7", "font -16", "font 0"}),
         "",
         {0.25, 0.25}},
        {"alert colour fills without background fill",
         [](TextBox& box) {
             // The alert colour has to fill the box even though the ordinary background is
             // switched off.
             box.FillBackground = 0;
             box.UseAlertColour = 1;
         },
         CRect(0, 0, 400, 200),
         0,
         -1,
         -1,
         {"text-colour 0xFF0000", "bk-mode transparent", "font -16", "fill 5,3 95,47 0x0000FF", "font -16",
          "font 0"},
         "",
         {0.25, 0.25}},
        {"no fill",
         [](TextBox& box) { box.FillBackground = 0; },
         CRect(0, 0, 400, 200),
         0,
         -1,
         -1,
         {"text-colour 0xFF0000", "bk-mode transparent", "font -16", "font -16", "font 0"},
         "",
         {0.25, 0.25}},
        {"base font fails",
         twoLines,
         CRect(0, 0, 400, 200),
         1,
         0,
         -1,
         {"text-colour 0xFF0000", "bk-mode transparent"},
         "could not create font 1",
         {0.25, 0.25}},
        {"scaled font fails",
         twoLines,
         CRect(0, 0, 400, 200),
         0,
         1,
         -1,
         {"text-colour 0xFF0000", "bk-mode transparent", "font -16", "fill 5,3 95,47 0xD7D7D7", "font 0"},
         "could not create font 2",
         {0.25, 0.25}},
        {"pen fails",
         twoLines,
         CRect(0, 0, 400, 200),
         1,
         -1,
         0,
         {"text-colour 0xFF0000", "bk-mode transparent", "font -16", "font 0"},
         "could not create pen!",
         {0.25, 0.25}},
    };
    return cases;
}

class TextBoxDraw : public testing::TestWithParam<DrawCase> {
protected:
    // The creation limits outlast the test that sets them, so they are lifted here, also after a
    // failed check.
    void TearDown() override { tvx::FailGdiCreationAfter(-1, -1); }
};

TEST_P(TextBoxDraw, RecordsTheDrawing) {
    const DrawCase& drawCase = GetParam();
    TextBox box;
    drawCase.setup(box);
    tvx::RecordingDc recording;
    CDC dc(recording);
    tvx::MessageSink::Instance().ClearRecords();
    // Set last before drawing, so that the allowance is spent by Draw alone. With one font
    // allowed, the base font works and the scaled one fails after the fill; with none, drawing
    // stops before the fill.
    tvx::FailGdiCreationAfter(drawCase.fontsAllowed, drawCase.pensAllowed);

    box.Draw(&dc, drawCase.area, drawCase.highlight);

    // The failure rows matter here too: once a font has been selected, "font 0" must close the
    // trace even when a later font or pen fails.
    EXPECT_EQ(recording.Trace(), drawCase.trace);
    const auto messages = tvx::MessageSink::Instance().Records();
    if (drawCase.message.empty()) {
        EXPECT_TRUE(messages.empty());
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, drawCase.message);
    }
    EXPECT_DOUBLE_EQ(box.BottomRight.x, drawCase.bottomRight.x);
    EXPECT_DOUBLE_EQ(box.BottomRight.y, drawCase.bottomRight.y);
    // Scaling must not be written back to the box's own font. If it were, the -192 of one drawing
    // would be the starting height of the next.
    LOGFONTW defaults = TextBox().Font;
    EXPECT_EQ(box.Font.lfHeight, defaults.lfHeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextBoxDraw, testing::ValuesIn(drawCases()),
                         [](const testing::TestParamInfo<DrawCase>& param) {
                             // Test names may not contain spaces, which the row names do, so the
                             // index is used.
                             return "case" + std::to_string(param.index);
                         });

// Drawing the same small box again leaves its stored corner where the first drawing put it, also in
// an area that does not start at the window's edge.
TEST(TextBoxDrawRepeat, TheWidenedCornerStaysPut) {
    // The first drawing moves the corner from 0.51 to 0.55. The second finds the box 10 pixels
    // wide already and must not push it further, which would happen if the area's corner were left
    // out of the conversion.
    TextBox box;
    box.TopLeft = {0.5, 0.5};
    box.BottomRight = {0.51, 0.51};
    tvx::RecordingDc recording;
    CDC dc(recording);
    const CRect area(100, 50, 300, 250);
    box.Draw(&dc, area, 0);
    const Vector2D first = box.BottomRight;
    box.Draw(&dc, area, 0);
    EXPECT_DOUBLE_EQ(box.BottomRight.x, first.x);
    EXPECT_DOUBLE_EQ(box.BottomRight.y, first.y);
}

// A character is half as wide as the font is high: 3 * 8 = 24 at height 16, and 2 * 10 = 20 at
// height 20. Characters are counted, not bytes; empty text still has a height, and font 0 measures
// as 16.
TEST(RecordingDc, MeasuresCharactersOnTheFontGrid) {
    tvx::RecordingDc recording;
    EXPECT_EQ(recording.GetTextExtent("abc").cx, 24);
    recording.SelectFont(-20);
    EXPECT_EQ(recording.GetTextExtent("h\xC3\xA9").cx, 20); // two characters in three bytes
    EXPECT_EQ(recording.GetTextExtent("").cy, 20);
    recording.SelectFont(0);
    EXPECT_EQ(recording.GetTextExtent("a").cy, 16);
}

} // namespace

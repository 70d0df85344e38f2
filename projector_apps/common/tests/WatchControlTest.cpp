/*
 * Follows a watch control from its box layouts to a finished drawing. The configure calls replace
 * the boxes, whose corners are fractions of the control's rectangle. Colours set on the control
 * reach the boxes that exist at that moment, so the order of colouring and configuring matters.
 * Init has to record the margins before the dialog changes size, because Draw uses them to place
 * the control and then draws the boxes over its background.
 */
#include "projector_apps/common/WatchControl.h"
#include "platform/mfc/CRect.h"
#include "platform/win32/RecordingDc.h"
#include "platform/win32/WinUser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Fractions of the control's rectangle, from 0 at the left or top to 1 at the right or bottom.
struct Corners {
    double left, top, right, bottom;
};

TEST(WatchControl, ConfigurationsReplaceTheBoxes) {
    struct Case {
        std::function<void(WatchControl&)> configure;
        std::vector<Corners> boxes;
    };
    const Case cases[] = {
        {[](WatchControl& w) { w.ConfigureFull(); }, {{0, 0, 1, 1}}},
        {[](WatchControl& w) { w.Configure2Rows(0.3); }, {{0, 0, 1, 0.3}, {0, 0.3, 1, 1}}},
        {[](WatchControl& w) { w.Configure2Columns(0.6); }, {{0, 0, 0.6, 1}, {0.6, 0, 1, 1}}},
    };
    WatchControl watch;
    // One box is present before the first case, so a configuration that added boxes instead of
    // replacing them would give a wrong count.
    watch.ConfigureFull();
    for (const Case& c : cases) {
        c.configure(watch);
        ASSERT_EQ(watch.Boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            const TextBox& box = *watch.Boxes[i];
            // The comparison is exact because the split is stored as given. With 0.3, the first
            // row ends on the very number at which the second begins.
            EXPECT_EQ(box.TopLeft.x, c.boxes[i].left);
            EXPECT_EQ(box.TopLeft.y, c.boxes[i].top);
            EXPECT_EQ(box.BottomRight.x, c.boxes[i].right);
            EXPECT_EQ(box.BottomRight.y, c.boxes[i].bottom);
        }
    }
    watch.Clear();
    EXPECT_TRUE(watch.Boxes.empty());
}

TEST(WatchControl, ColoursReachOnlyThePresentBoxes) {
    WatchControl watch;
    // There are no boxes yet, so these two colours stay with the control and the box made next
    // starts with its own.
    watch.SetTxtColor(0x00FF00);
    watch.SetBkColor(0x112233);
    watch.ConfigureFull();
    EXPECT_EQ(watch.Boxes[0]->TextColour, 0xFF0000u);
    EXPECT_EQ(watch.Boxes[0]->BackgroundColour, 0xD7D7D7u);
    watch.SetTxtColor(0x0000AA);
    watch.SetBkColor(0x445566);
    EXPECT_EQ(watch.Boxes[0]->TextColour, 0x0000AAu);
    EXPECT_EQ(watch.Boxes[0]->BackgroundColour, 0x445566u);
}

TEST(WatchControl, KeepsItsMarginsAndDrawsIntoItsRectangle) {
    CWnd dialog;
    ASSERT_TRUE(dialog.Attach(CreateWindowExW(0, u"Static", u"Dialog", WS_POPUP, 100, 50, 400, 300, nullptr,
                                              nullptr, nullptr, nullptr)));
    WatchControl watch;
    ASSERT_TRUE(watch.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 20, 390, 280), &dialog, 1035));
    // The control covers (10, 20) to (390, 280) of a 400 x 300 dialog, which leaves 10 at each
    // side and 20 above and below.
    watch.Init(&dialog);
    EXPECT_EQ(watch.TopMargin, 20);
    EXPECT_EQ(watch.BottomMargin, 20);
    EXPECT_EQ(watch.LeftMargin, 10);
    EXPECT_EQ(watch.RightMargin, 10);

    watch.SetTxtColor(0x00FF00);
    watch.SetBkColor(0x112233);
    watch.ConfigureFull();
    // The dialog grows by 200 x 100 after the margins were taken; the control follows only when
    // Draw runs.
    dialog.MoveWindow(100, 50, 600, 400);
    tvx::RecordingDc& recording = tvx::RecordingDc::ForWindow(dialog.GetSafeHwnd());
    recording.ClearTrace();
    watch.Draw(&dialog);

    CRect control;
    watch.GetWindowRect(&control);
    // In screen coordinates the dialog now ends at (700, 450), so the control runs from (100 + 10,
    // 50 + 20) to (700 - 10, 450 - 20).
    EXPECT_EQ(control, CRect(110, 70, 690, 430));
    // The control's own background comes first, at its place in the dialog and 580 x 360 in size.
    // The box then covers it one pixel further in, with its own default colours, since it was
    // created after the control's colours were set.
    const std::vector<std::string> trace = {"text-colour 0x00FF00",
                                            "fill 10,20 580,360 0x112233",
                                            "text-colour 0xFF0000",
                                            "bk-mode transparent",
                                            "font -16",
                                            "fill 11,21 579,359 0xD7D7D7",
                                            "font -16",
                                            "font 0"};
    EXPECT_EQ(recording.Trace(), trace);
    EXPECT_EQ(watch.Boxes[0]->BottomRight.x, 1.0);

    // Without a dialog nothing may be drawn, so the trace keeps its length.
    watch.Draw(nullptr);
    EXPECT_EQ(recording.Trace().size(), trace.size());
    watch.DestroyWindow();
    dialog.DestroyWindow();
}

} // namespace

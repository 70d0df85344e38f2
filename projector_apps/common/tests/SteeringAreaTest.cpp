/*
 * Covers the steering area from its plain arithmetic up to the live control. The arithmetic turns
 * a corner and a client size into bounds, a centre and an offset in degrees. The control then
 * follows a fixed order: Measure keeps the template's corner, Place moves the window, and
 * TakeScale reads the size that results. Mouse messages go through Take, which keeps a position
 * and calls back to drive or to scan.
 */
#include "projector_apps/common/SteeringArea.h"
#include "platform/mfc/CRect.h"
#include "platform/win32/RecordingDc.h"
#include "platform/win32/WinUser.h"
#include "projector_apps/common/SteeringMath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The top is 20 + 65 = 85, the width 800 - 10 - 5 = 785 and the height 600 - 85 = 515. A 5 x 5
// client would give negative sizes, which become 0.
TEST(SteeringMath, TheLayoutIsTheSameEveryTime) {
    const Steering::Bounds first = Steering::Layout({10, 20}, 800, 600);
    EXPECT_EQ(first.left, 10);
    EXPECT_EQ(first.top, 85);
    EXPECT_EQ(first.width, 785);
    EXPECT_EQ(first.height, 515);
    const Steering::Bounds again = Steering::Layout({10, 20}, 800, 600);
    EXPECT_EQ(again.top, first.top);
    EXPECT_EQ(Steering::Layout({10, 20}, 5, 5).width, 0);
    EXPECT_EQ(Steering::Layout({10, 20}, 5, 5).height, 0);
}

TEST(SteeringMath, TheCentreIsHalfTheSizeAndTheOffsetScalesThePixels) {
    // The centre is relative to the area itself, so left and top play no part; 785 / 2 and 515 / 2
    // are rounded down.
    const Steering::Pixel centre = Steering::CentreOf({10, 85, 785, 515});
    EXPECT_EQ(centre.x, 392);
    EXPECT_EQ(centre.y, 257);
    // The second point is subtracted from the first: (400 - 300) * 0.25 = 25 and (100 - 200) * 0.5
    // = -50. The sign of y is not turned round.
    const Steering::Degrees offset = Steering::Offset({400, 100}, {300, 200}, 0.25, 0.5);
    EXPECT_EQ(offset.x, 25.0);
    EXPECT_EQ(offset.y, -50.0);
}

// An area in a dialog-like window of client size 800 x 600, its template at (10, 20).
class SteeringAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dialog.Attach(CreateWindowExW(0, u"Static", u"Dialog", WS_POPUP, 0, 0, 800, 600, nullptr,
                                                  nullptr, nullptr, nullptr)));
        ASSERT_TRUE(
            area.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 20, 310, 220), &dialog, 1034));
    }
    void TearDown() override {
        area.DestroyWindow();
        dialog.DestroyWindow();
    }
    // The area's window rectangle in the dialog, "left,top right,bottom".
    std::string placed() const {
        // Both rectangles are in screen coordinates, so subtracting the dialog's corner leaves a
        // position within the dialog.
        RECT window{};
        area.GetWindowRect(&window);
        RECT parent{};
        dialog.GetWindowRect(&parent);
        return std::to_string(window.left - parent.left) + "," + std::to_string(window.top - parent.top) +
               " " + std::to_string(window.right - parent.left) + "," +
               std::to_string(window.bottom - parent.top);
    }

    int scans = 0;
    std::vector<Steering::Pixel> driven;
    CWnd dialog;
    // The drive callback asks the area for its position, so the area must store the new point
    // before it calls back.
    SteeringArea area{66.0, 1.0, [this] { driven.push_back(area.Position()); }, [this] { ++scans; }};
};

TEST_F(SteeringAreaTest, MeasuresTheTemplateAndLaysOutBelowIt) {
    EXPECT_FALSE(area.Measured());
    // Measuring has to come before Place, because Place moves the window away from its template
    // position.
    area.Measure();
    EXPECT_TRUE(area.Measured());
    ASSERT_TRUE(area.Place());
    EXPECT_EQ(placed(), "10,85 795,600");
    EXPECT_EQ(area.Centre().x, 392);
    EXPECT_EQ(area.Centre().y, 257);
    // The border takes a pixel each side of the client rectangle.
    EXPECT_EQ(area.ClientCentre().x, 391);
    // The client size is 783 x 513, two pixels less each way, so its centre is (391, 256) instead
    // of (392, 257).
    EXPECT_EQ(area.ClientCentre().y, 256);
}

// The corner counts as (0, 0) here: the top is 65, and the width 800 - 5 = 795.
TEST_F(SteeringAreaTest, UnmeasuredItLaysOutFromTheCorner) {
    ASSERT_TRUE(area.Place());
    EXPECT_EQ(placed(), "0,65 795,600");
}

TEST(SteeringAreaWindowless, PlacesNothing) {
    SteeringArea area{60.0, 0.1, [] {}, [] {}};
    EXPECT_FALSE(area.Place());
}

TEST_F(SteeringAreaTest, TheScaleSpansTheClientSizeOnceTaken) {
    EXPECT_EQ(area.ScaleX(), 1.0);
    EXPECT_EQ(area.ScaleY(), 1.0);
    area.Measure();
    area.Place();
    area.TakeScale();
    // The 66 degrees are spread over the client width of 783 and, separately, over the client
    // height of 513.
    EXPECT_EQ(area.ScaleX(), 66.0 / 783);
    EXPECT_EQ(area.ScaleY(), 66.0 / 513);
    // A window without size would mean dividing by 0, so TakeScale has to keep the earlier scale.
    area.MoveWindow(0, 0, 0, 0);
    area.TakeScale(); // no size: the scale stays
    EXPECT_EQ(area.ScaleX(), 66.0 / 783);
}

TEST_F(SteeringAreaTest, DrawsTheGreenCrossAtAPoint) {
    tvx::RecordingDc::ForWindow(area.GetSafeHwnd()).ClearTrace();
    // The arms reach 80 pixels each way: x from 20 to 180, y from -30 to 130. The part above the
    // area is not cut off, and a black pen is selected at the end.
    area.DrawCross({100, 50});
    EXPECT_EQ(tvx::RecordingDc::ForWindow(area.GetSafeHwnd()).Trace(),
              (std::vector<std::string>{"pen solid 1 0x00FF00", "line 20,50 180,50", "line 100,-30 100,130",
                                        "pen solid 1 0x000000"}));
}

TEST_F(SteeringAreaTest, ADragKeepsThePointsItDrivesToAndARightReleaseScans) {
    const auto at = [](int x, int y) { return MAKEWPARAM(x, y); };
    // The result says whether the message is one the area deals with, not whether it did
    // something; a move without a drag still gives true.
    EXPECT_TRUE(area.Take(MouseClicker_Static::kMouseMove, at(5, 5))); // no drag yet: nothing
    EXPECT_TRUE(driven.empty());
    EXPECT_TRUE(area.Take(MouseClicker_Static::kLeftDown, at(1, 1)));
    // The coordinates are packed into 16 bits each, so -3 travels as 0xFFFD and must be read back
    // with its sign.
    EXPECT_TRUE(area.Take(MouseClicker_Static::kMouseMove, at(7, -3)));
    ASSERT_EQ(driven.size(), 1u);
    EXPECT_EQ(driven[0].x, 7);
    EXPECT_EQ(driven[0].y, -3);
    EXPECT_TRUE(area.Take(MouseClicker_Static::kLeftUp, at(-50, -40)));
    EXPECT_EQ(area.Position().x, -50); // the release point is kept without driving
    EXPECT_EQ(area.Position().y, -40);
    EXPECT_EQ(driven.size(), 1u);
    EXPECT_TRUE(area.Take(MouseClicker_Static::kLeftUp, at(9, 9))); // not dragging: kept as it was
    EXPECT_TRUE(area.Take(MouseClicker_Static::kMouseMove, at(9, 9)));
    EXPECT_EQ(area.Position().x, -50);
    EXPECT_EQ(driven.size(), 1u);
    EXPECT_TRUE(area.Take(MouseClicker_Static::kRightUp, at(3, 3)));
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(area.Position().x, -50); // the scan aims at the kept point
    // A right press and an unrelated message are refused, which leaves them to the caller.
    EXPECT_FALSE(area.Take(MouseClicker_Static::kRightDown, at(3, 3)));
    EXPECT_FALSE(area.Take(WM_SIZE, 0));
}

TEST_F(SteeringAreaTest, AScanLeavesTheDragToTheDialog) {
    area.Take(MouseClicker_Static::kLeftDown, 0);
    // A scan does not end the drag by itself; the owner does that with EndDrag, after which moves
    // no longer drive.
    area.Take(MouseClicker_Static::kRightUp, 0);
    area.Take(MouseClicker_Static::kMouseMove, MAKEWPARAM(4, 6));
    EXPECT_EQ(driven.size(), 1u); // still dragging
    area.EndDrag();
    area.Take(MouseClicker_Static::kMouseMove, MAKEWPARAM(8, 8));
    EXPECT_EQ(driven.size(), 1u);
    EXPECT_EQ(area.Position().x, 4);
}

TEST_F(SteeringAreaTest, TheOffsetIsThePositionFromTheCentreInDegrees) {
    area.Measure();
    area.Place();
    area.TakeScale();
    area.Take(MouseClicker_Static::kLeftDown, 0);
    // The release stores (432, 237) as the position. Measured from Centre, (392, 257), that is 40
    // and -20 pixels, while the scale comes from the client size.
    area.Take(MouseClicker_Static::kLeftUp, MAKEWPARAM(392 + 40, 257 - 20));
    const Steering::Degrees offset = area.Offset();
    EXPECT_EQ(offset.x, 40 * (66.0 / 783));
    EXPECT_EQ(offset.y, -20 * (66.0 / 513));
}

} // namespace

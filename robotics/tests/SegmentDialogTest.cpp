// The segment property dialogs driven as a person would, through the platform's modal observer.
#include "platform/rudave/DialogSupport.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/ModalDriver.h"
#include "robotics/Manipulator.h"
#include "robotics/SegmentKinds.h"

#include <gtest/gtest.h>

#include <string>

namespace tvx::test {
namespace {

using driver::ModalDriver;

// Sends what a button sends its parent: the id and BN_CLICKED packed in wParam, the button's
// handle in lParam. SendMessageW returns only once the dialog has handled it, so the controls can
// be read right after.
void click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string textOf(HWND dialog, int id) {
    // Room for 63 characters and the terminator; GetDlgItemTextW cuts longer text off.
    wchar_t buffer[64] = {};
    GetDlgItemTextW(dialog, id, reinterpret_cast<LPWSTR>(buffer), 64);
    return Utf16ToUtf8(reinterpret_cast<const char16_t*>(buffer));
}

void setText(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
}

bool checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == static_cast<UINT>(BST_CHECKED);
}

class SegmentDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        robot.BuildDefault();
        // The sink outlives a single test; messages left from an earlier one would upset the count
        // in AnInvalidNumberKeepsTheDialogOpen.
        MessageSink::Instance().ClearRecords();
    }
    // Index 0 is the base, so the first joint is link(1). The reference cast throws std::bad_cast
    // if the segment is of another kind.
    SegmentDH& link(std::size_t i) { return dynamic_cast<SegmentDH&>(*robot.segments[i]); }

    Manipulator robot;
    ModalDriver driver;
};

TEST_F(SegmentDialogTest, DenavitHartenbergComponentAndValuesComeBackUnchanged) {
    SegmentDH& elbow = link(3);
    elbow.joint.component = kComponentDHD;
    elbow.offsets.a = 0.125;
    // Copied after the edits above, so it holds the state the dialog opens on.
    const SegmentDH before(elbow);
    std::string shown;
    bool dChecked = false;
    // Queued before Properties is called, because that call returns only when the dialog has
    // closed. The callback works on the open dialog, then the driver presses the given button.
    driver.OnNext(IDOK, [&](HWND dialog) {
        dChecked = checked(dialog, 1054) && !checked(dialog, 1052);
        shown = textOf(dialog, 1016) + " " + textOf(dialog, 1024) + " " + textOf(dialog, 1068);
    });
    // Any value but 0 would do: it lets the check below prove that Properties wrote the 0.
    int navigation = 5;
    EXPECT_TRUE(elbow.Properties(navigation));
    EXPECT_EQ(navigation, 0);
    EXPECT_TRUE(dChecked);
    EXPECT_EQ(shown, "951 0.125 Elbow");
    EXPECT_EQ(elbow.joint.component, kComponentDHD);
    EXPECT_EQ(elbow.nominal.a, before.nominal.a);
    EXPECT_EQ(elbow.offsets.a, 0.125);
    EXPECT_EQ(elbow.joint.lowerLimit, -180.0);
    EXPECT_EQ(DlgFontCode::lastFontSize, 8);
    EXPECT_EQ(DlgFontCode::lastFontFace.str(), "MS Shell Dlg");
}

TEST_F(SegmentDialogTest, HayatiRobertsAlphaAndTheDisabledEncoder) {
    SegmentHR hr;
    hr.name = "Wrist";
    hr.joint.component = kComponentHRAlpha;
    hr.joint.encoderValue = 12.5;
    bool alphaChecked = false;
    driver.OnNext(IDOK, [&](HWND dialog) {
        alphaChecked = checked(dialog, 1052);
        // CheckDlgButton sets the state without sending WM_COMMAND, so the dialog has to read the
        // box itself. On OK the cleared box also turns the stored 12.5 into 0.
        CheckDlgButton(dialog, 1020, static_cast<UINT>(BST_UNCHECKED));
    });
    int navigation = 3;
    EXPECT_TRUE(hr.Properties(navigation));
    EXPECT_EQ(navigation, 0);
    EXPECT_TRUE(alphaChecked);
    EXPECT_EQ(hr.joint.component, kComponentHRAlpha);
    EXPECT_EQ(hr.joint.hasEncoder, 0);
    EXPECT_EQ(hr.joint.encoderValue, 0.0);
}

// A stored component code that is not among a dialog's buttons shows "None" and stays on an OK.
TEST_F(SegmentDialogTest, AnUnlistedComponentStaysOnAnUneditedOk) {
    SegmentDH dh;
    SegmentHR hr;
    Segment6DOF six;
    Segment* const segments[] = {&dh, &hr, &six};
    for (Segment* segment : segments) {
        segment->joint.component = 99;
        driver.OnNext(IDOK, [](HWND) {});
        int navigation = 0;
        EXPECT_TRUE(segment->Properties(navigation));
        EXPECT_EQ(segment->joint.component, 99);
    }
}

TEST_F(SegmentDialogTest, ZeroIsKeptOnlyWhenAccepted) {
    SegmentDH& shoulder = link(2);
    shoulder.offsets.theta = 0.5;
    shoulder.offsets.flexibility = {1, 2, 3};
    int navigation = 0;
    // The zero button changes only what the dialog shows until it is accepted, so the cancel
    // leaves 0.5 in the segment.
    driver.OnNext(IDCANCEL, [](HWND dialog) { click(dialog, 1023); });
    EXPECT_FALSE(shoulder.Properties(navigation));
    EXPECT_EQ(shoulder.offsets.theta, 0.5);
    std::string shownAfterZero;
    driver.OnNext(IDOK, [&](HWND dialog) {
        click(dialog, 1023);
        shownAfterZero = textOf(dialog, 1026);
    });
    EXPECT_TRUE(shoulder.Properties(navigation));
    EXPECT_EQ(shownAfterZero, "0");
    EXPECT_EQ(shoulder.offsets.theta, 0.0);
    EXPECT_TRUE(shoulder.offsets.flexibility.IsZero());
}

TEST_F(SegmentDialogTest, InvertTwiceRestoresTheNominal) {
    Segment6DOF& tool = robot.GetTool();
    tool.nominal.translation = {10, -20, 200};
    // Turning about all three axes makes the inverted translation a mix of 10, -20 and 200, so the
    // inversion is more than a change of signs.
    tool.nominal.rotation = {5, 10, 30};
    const SixDOFVector before = tool.nominal;
    std::string invertedX;
    driver.OnNext(IDOK, [&](HWND dialog) {
        click(dialog, 1072);
        // Read between the two clicks: a button that did nothing would also pass the round trip,
        // and this text rules that out.
        invertedX = textOf(dialog, 1015);
        click(dialog, 1072);
    });
    int navigation = 0;
    EXPECT_TRUE(tool.Properties(navigation));
    EXPECT_NE(invertedX, "10");
    EXPECT_NEAR(tool.nominal.translation.x, before.translation.x, 1e-9);
    EXPECT_NEAR(tool.nominal.translation.z, before.translation.z, 1e-9);
    EXPECT_NEAR(tool.nominal.rotation.z, before.rotation.z, 1e-9);
}

TEST_F(SegmentDialogTest, NavigationAndCancel) {
    const struct {
        WORD button;
        bool accepted;
        int navigation;
    } cases[] = {{1071, true, 1}, {1070, true, -1}, {IDCANCEL, false, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        int navigation = 7;
        SegmentDH& waist = link(1);
        // An accepted round leaves "Renamed" behind, so the name is set anew before the cancel
        // case relies on it.
        waist.name = "Waist";
        driver.OnNext(c.button, [](HWND dialog) { setText(dialog, 1068, "Renamed"); });
        EXPECT_EQ(waist.Properties(navigation), c.accepted);
        EXPECT_EQ(navigation, c.accepted ? c.navigation : 0); // opening sets 0
        EXPECT_EQ(waist.name.str(), c.accepted ? "Renamed" : "Waist");
    }
}

TEST_F(SegmentDialogTest, AnInvalidNumberKeepsTheDialogOpen) {
    SegmentDH& waist = link(1);
    driver.OnNext(IDOK, [](HWND dialog) {
        setText(dialog, 1015, "abc");
        click(dialog, IDOK); // refused: the dialog stays
        setText(dialog, 1015, "12.5");
    });
    int navigation = 0;
    EXPECT_TRUE(waist.Properties(navigation));
    EXPECT_EQ(waist.nominal.alpha, 12.5);
    const auto records = MessageSink::Instance().Records();
    // One record means that only the refused press raised a message; the closing OK took 12.5
    // without one.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "Please enter a number.");
}

} // namespace
} // namespace tvx::test

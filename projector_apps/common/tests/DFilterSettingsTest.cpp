// The filter settings dialog driven as a person would, under both programs' template ids.
#include "projector_apps/common/DFilterSettings.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/ModalDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tvx::driver::ModalDriver;

// The buffer starts as zeros, so it reads as an empty string if nothing is copied. The limit of 64
// includes the terminator, which leaves room for 63 characters.
std::string TextOf(HWND dialog, int id) {
    char16_t buffer[64] = {};
    GetDlgItemTextW(dialog, id, reinterpret_cast<LPWSTR>(buffer), 64);
    return tvx::Utf16ToUtf8(buffer);
}

// SendMessageW returns after the dialog has handled the click, so a caller can check the effect on
// its next line.
void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class DFilterSettingsTest : public ::testing::TestWithParam<UINT> {
protected:
    // The message sink is one instance shared by the whole process; records left by an earlier
    // test would spoil the count of message boxes.
    void SetUp() override { tvx::MessageSink::Instance().ClearRecords(); }
    ModalDriver m_driver;
};

TEST_P(DFilterSettingsTest, NoneKeepsTheNumbersAsTyped) {
    DFilterSettings dialog(GetParam());
    dialog.m_filterType = 2;
    dialog.m_minAngle = 12.5;
    dialog.m_numPoints = 20;
    dialog.m_minDistance = 2.0;
    std::string shown;
    std::string caption;
    // The step is registered first because DoModal blocks until the dialog ends. It copies what it
    // sees into locals, which are checked once DoModal has returned.
    m_driver.OnNext(IDOK, [&](HWND window) {
        shown = TextOf(window, 1021) + " " + TextOf(window, 1028) + " " + TextOf(window, 1029);
        shown += IsDlgButtonChecked(window, 1026) == static_cast<UINT>(BST_CHECKED) ? " points" : " ?";
        char16_t title[64] = {};
        GetWindowTextW(window, reinterpret_cast<LPWSTR>(title), 64);
        caption = tvx::Utf16ToUtf8(title);
        // Choosing 1020 takes the type from 2 to 0. The numbers typed afterwards must still be
        // stored, although the type is now 0.
        SendMessageW(GetDlgItem(window, 1020), BM_CLICK, 0, 0);
        SetDlgItemTextA(window, 1021, "30");
        SetDlgItemTextA(window, 1028, "5");
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, "12.5 20 2 points");
    EXPECT_EQ(caption, "Filter Settings");
    EXPECT_EQ(dialog.m_filterType, 0);
    EXPECT_EQ(dialog.m_minAngle, 30.0);
    EXPECT_EQ(dialog.m_numPoints, 5u);
    // The distance was not edited, so it has to survive the trip through its text "2" unchanged.
    EXPECT_EQ(dialog.m_minDistance, 2.0);
}

TEST_P(DFilterSettingsTest, ClosingTheWindowCancels) {
    DFilterSettings dialog(GetParam());
    dialog.m_minAngle = 12.0;
    m_driver.OnNext(IDCANCEL, [&](HWND window) {
        // The typed 45 must be dropped: cancelling leaves the member at 12.0.
        SetDlgItemTextA(window, 1021, "45");
        SendMessageW(window, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_minAngle, 12.0);
}

TEST_P(DFilterSettingsTest, ANonNumberKeepsTheDialogOpen) {
    DFilterSettings dialog(GetParam());
    bool stillOpen = false;
    m_driver.OnNext(IDOK, [&](HWND window) {
        SetDlgItemTextA(window, 1029, "far");
        // This first OK meets "far" and must be refused. The text is then replaced by 0.25, so
        // that the dialog can end with IDOK.
        Click(window, IDOK);
        stillOpen = IsWindow(window) != FALSE;
        SetDlgItemTextA(window, 1029, "0.25");
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialog.m_minDistance, 0.25);
    const auto boxes = tvx::MessageSink::Instance().Records();
    // One refused OK gives one message; the later OK with a valid number adds none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please enter a number.");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DFilterSettingsTest,
                         ::testing::Values(DFilterSettings::kFeskarTemplate,
                                           DFilterSettings::kHulvaTemplate));

} // namespace

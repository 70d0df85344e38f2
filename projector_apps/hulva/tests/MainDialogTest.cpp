// Hulva's main dialog minimised and restored, and its drag icon.
#include "platform/mfc/Afx.h"
#include "platform/win32/RecordingDc.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "projector_apps/hulva/HulvaDlg.h"
#include "projector_apps/hulva/HulvaResources.h"
#include "projector_apps/hulva/tests/HulvaAppFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tvx::DialogDriver;
using tvx::testing::HulvaAppTest;

// DoModal blocks until the dialog ends, so the driver and its steps must exist before it is
// called; the results are checked afterwards.
TEST_F(HulvaAppTest, MinimisedMainDialogPaintsItsIconCentred) {
    const HICON icon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    std::vector<std::string> minimised;
    std::vector<std::string> restored;
    RECT client{};
    HICON dragIcon = nullptr;
    // Makes a step that moves the painting recorded so far into the given list and empties the
    // trace. Each look therefore holds only what was painted since the last one, and the first
    // look takes the opening paint out of the way. client and dragIcon keep the values of the last
    // look, after the restore.
    const auto take = [&](std::vector<std::string>& into) {
        return DialogDriver::Do("look", [&](tvx::driver::PersonActions& dialog) {
            tvx::RecordingDc& dc = tvx::RecordingDc::ForWindow(dialog.Dialog());
            into = dc.Trace();
            dc.ClearTrace();
            GetClientRect(dialog.Dialog(), &client);
            dragIcon = reinterpret_cast<HICON>(SendMessageW(dialog.Dialog(), WM_QUERYDRAGICON, 0, 0));
            return std::string();
        });
    };
    std::vector<std::string> before;
    DialogDriver driver(
        DialogDriver::FromSteps({take(before), DialogDriver::Line("minimize"), take(minimised),
                                 DialogDriver::Line("restore"), take(restored)}));
    HulvaDlg dialog(icon);
    dialog.DoModal();
    EXPECT_EQ(driver.Failures(), 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(dragIcon, icon);
    // Minimised, the window keeps its rectangle; the 32 x 32 icon is centred in its client area.
    const std::string centred = "icon " + std::to_string((client.right - 32 + 1) / 2) + "," +
                                std::to_string((client.bottom - 32 + 1) / 2);
    // The added 1 rounds an odd remainder up: a client width of 101 gives (101 - 32 + 1) / 2 = 35.
    // Exactly one entry is allowed, so nothing else may be painted.
    EXPECT_EQ(minimised, std::vector<std::string>{centred});
    EXPECT_TRUE(restored.empty()) << ::testing::PrintToString(restored);
}

} // namespace

#include "platform/win32/TerminalView.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/tests/TestResources.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalViewTest, StatusLineHoldsCaptionVisibleTextsAndProgress) {
    const HWND dialog =
        CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_STATUS), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextW(dialog, IDC_CLIENT, u"Client address: 127.0.0.1:5000");
    SendDlgItemMessageW(dialog, IDC_PROGRESS, PBM_SETPOS, 45, 0);
    ShowWindow(GetDlgItem(dialog, IDC_FILE), SW_HIDE);
    ShowWindow(dialog, SW_SHOW); // hidden controls and buttons are not shown in the line
    EXPECT_EQ(tvx::DialogStatusLine(dialog, 200),
              "[Status] Client address: 127.0.0.1:5000 [#########-----------] 45% Valid Points");
    EXPECT_EQ(tvx::DialogStatusLine(dialog, 50), "[Status] Client a\u2026:5000 [#########-----------] 45%");
    DestroyWindow(dialog);
}

} // namespace

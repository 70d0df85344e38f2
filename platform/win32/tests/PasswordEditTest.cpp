/*
 * Types into a password edit through WM_CHAR and checks what its owner window sees: the
 * notifications, the readable text and the masked status line. ownerProc appends an entry to
 * g_notifications for each WM_COMMAND, and the fixture empties that list once its windows stand,
 * so a test sees what its own input caused. A separate test checks that SetCursor hands back the
 * cursor it replaces.
 */
#include "platform/win32/CommCtrl.h"
#include "platform/win32/TerminalView.h"
#include "platform/win32/WinRes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_notifications;

LRESULT CALLBACK ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        // The low word is the control's id and the high word the notification code, so an entry of
        // the edit made below starts with "7 ".
        g_notifications.push_back(std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc;
        wc.lpfnWndProc = ownerProc;
        wc.lpszClassName = u"EditOwner";
        RegisterClassW(&wc);
        m_owner = CreateWindowExW(0, u"EditOwner", u"Login", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        m_edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 0, 0, 100, 20, m_owner,
                                 reinterpret_cast<HMENU>(7), nullptr, nullptr);
        ASSERT_NE(m_edit, nullptr);
        // Cleared last, so that notifications sent while the edit is created do not count.
        g_notifications.clear();
    }
    void TearDown() override {
        // This destroys the child edit too; a class can be unregistered once no window of it is
        // left.
        DestroyWindow(m_owner);
        UnregisterClassW(u"EditOwner", nullptr);
    }

    HWND m_owner = nullptr;
    HWND m_edit = nullptr;
};

TEST_F(EditTest, EveryChangeIsAnUpdateThenAChangeAndBackspaceShortens) {
    // The text goes a, ab, a here and becomes empty with the next backspace. That makes four
    // changes of two notifications, the eight entries expected.
    for (const char16_t c : std::u16string(u"ab\b")) {
        SendMessageW(m_edit, WM_CHAR, c, 0);
    }
    SendMessageW(m_edit, WM_CHAR, 0x08, 0);
    SendMessageW(m_edit, WM_CHAR, 0x08, 0); // nothing left to remove: no notification
    const std::string update = "7 " + std::to_string(EN_UPDATE);
    const std::string change = "7 " + std::to_string(EN_CHANGE);
    EXPECT_EQ(g_notifications,
              (std::vector<std::string>{update, change, update, change, update, change, update, change}));
    EXPECT_EQ(GetWindowTextLengthW(m_edit), 0);
}

TEST_F(EditTest, ThePasswordIsReadByItsOwnerAndMaskedInTheStatusLine) {
    SetWindowTextW(m_edit, u"S3cret");
    char text[16];
    EXPECT_EQ(GetWindowTextA(m_edit, text, sizeof text), 6);
    EXPECT_STREQ(text, "S3cret");
    ShowWindow(m_owner, SW_SHOW);
    EXPECT_EQ(tvx::DialogStatusLine(m_owner, 80), "[Login] ******");
    // A page of a sheet shows its controls in its place.
    const HWND page = CreateWindowExW(0, u"#32770", u"Page", WS_CHILD | WS_VISIBLE, 0, 30, 100, 50, m_owner,
                                      reinterpret_cast<HMENU>(8), nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    CreateWindowExW(0, u"Edit", u"PIN", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 0, 0, 100, 20, page,
                    reinterpret_cast<HMENU>(9), nullptr, nullptr);
    // Made without WS_VISIBLE, so its text must stay out of the line, while the three characters
    // of "PIN" add three stars.
    CreateWindowExW(0, u"Static", u"hidden", WS_CHILD, 0, 20, 100, 20, page, reinterpret_cast<HMENU>(10),
                    nullptr, nullptr);
    EXPECT_EQ(tvx::DialogStatusLine(m_owner, 80), "[Login] ****** ***");
}

TEST(CursorTest, SetCursorShowsOneAndGivesBackThePreviousOne) {
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(wait, arrow);
    const HCURSOR before = SetCursor(wait);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(GetCursor(), arrow);
    // The cursor outlives the test, so the earlier one is put back.
    SetCursor(before);
}

} // namespace

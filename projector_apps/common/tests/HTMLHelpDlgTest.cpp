// The help page dialog driven as a person would, with the headless browser behind it.
#include "projector_apps/common/HTMLHelpDlg.h"
#include "platform/hostlink/OVInstBase.h"
#include "platform/mfc/CWinApp.h"
#include "platform/webbrowser/WebBrowser.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "platform/win32/driver/ModalDriver.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using tvx::driver::ModalDriver;

// Titles longer than 63 characters would be cut here, as the 64 places include the terminator.
std::string CaptionOf(HWND window) {
    char16_t title[64] = {};
    GetWindowTextW(window, reinterpret_cast<LPWSTR>(title), 64);
    return tvx::Utf16ToUtf8(title);
}

void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Joins the browser's recorded calls, oldest first, as "name:address " with a space after each
// one. A missing browser gives "no browser", which keeps it apart from a browser that has not been
// called yet and gives an empty string.
std::string Trail(HWND dialog) {
    std::string trail;
    const tvx::webbrowser::Browser* browser = tvx::webbrowser::BrowserOf(GetDlgItem(dialog, 1032));
    if (browser == nullptr) {
        return "no browser";
    }
    for (const auto& call : browser->Calls()) {
        trail += call.name + ":" + call.address + " ";
    }
    return trail;
}

class HTMLHelpDlgTest : public ::testing::Test {
protected:
    // The folder ends in a backslash because the expected addresses join "ButtonHelp" straight
    // onto it. The dialogs are not handed the application or the instrument, so both have to exist
    // before a dialog is shown.
    HTMLHelpDlgTest() : m_app("HelpPageTest"), m_instrument(1, 0) {
        m_app.SetRegistryKey("TVX Tests");
        m_instrument.m_helpFolder = "C:\\Orvalis\\Help\\";
    }

    // Members are built in this order and destroyed in reverse, so the application and the
    // instrument outlive the driver.
    CWinApp m_app;
    OVInstBase m_instrument;
    ModalDriver m_driver;
};

TEST_F(HTMLHelpDlgTest, ThePageIsLoadedByTheTimerUnderButtonHelp) {
    HTMLHelpDlg dialog;
    dialog.m_title = "Connection/Startup/Usage Info";
    dialog.m_page = "Projectors\\StartUp\\LPT.htm";
    std::string caption;
    std::string before;
    std::string after;
    m_driver.OnNext(IDCANCEL, [&](HWND window) {
        caption = CaptionOf(window);
        // Taken before the timer message: opening the dialog alone must not navigate.
        before = Trail(window);
        // Sending WM_TIMER directly runs the handler at once, so the test does not wait for the
        // real interval.
        SendMessageW(window, WM_TIMER, HTMLHelpDlg::kLoadTimer, 0);
        after = Trail(window);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(caption, "Connection/Startup/Usage Info");
    EXPECT_EQ(before, "");
    // The address is the help folder, then "ButtonHelp\", then the page as it was set.
    EXPECT_EQ(after, "navigate:C:\\Orvalis\\Help\\ButtonHelp\\Projectors\\StartUp\\LPT.htm ");
}

TEST_F(HTMLHelpDlgTest, WithoutAPageNoTimerRunsAndTheCaptionStays) {
    struct Case {
        const char* page;
        BOOL timerRunning;
    };
    // The title is left unset in both cases, so the caption stays "Help Pages" whether or not
    // there is a page.
    for (const Case& c : {Case{"", FALSE}, Case{"a.htm", TRUE}}) {
        SCOPED_TRACE(c.page);
        HTMLHelpDlg dialog;
        dialog.m_page = c.page;
        BOOL timerRunning = FALSE;
        std::string caption;
        m_driver.OnNext(IDCANCEL, [&](HWND window) {
            caption = CaptionOf(window);
            // KillTimer succeeds only for a timer that exists, so its result tells whether the
            // dialog had started one.
            timerRunning = KillTimer(window, HTMLHelpDlg::kLoadTimer);
        });
        dialog.DoModal();
        EXPECT_EQ(timerRunning, c.timerRunning);
        EXPECT_EQ(caption, "Help Pages");
    }
}

TEST_F(HTMLHelpDlgTest, NextIsEnabledOnlyAfterBackAndTheButtonsReachTheBrowser) {
    HTMLHelpDlg dialog;
    dialog.m_page = "a.htm";
    // Both flags start as the opposite of what is expected, so the test fails if the step never
    // runs.
    BOOL nextAtFirst = TRUE;
    BOOL nextAfterBack = FALSE;
    std::string trail;
    m_driver.OnNext(IDCANCEL, [&](HWND window) {
        SendMessageW(window, WM_TIMER, HTMLHelpDlg::kLoadTimer, 0);
        nextAtFirst = IsWindowEnabled(GetDlgItem(window, 1054));
        // The order of clicks matters for the trail: 1053 stops, 1043 goes back, 1054 goes forward
        // and 1051 opens the print preview. Going back has to come before 1054, which is disabled
        // until then.
        Click(window, 1053);
        Click(window, 1043);
        nextAfterBack = IsWindowEnabled(GetDlgItem(window, 1054));
        Click(window, 1054);
        Click(window, 1051);
        trail = Trail(window);
    });
    dialog.DoModal();
    EXPECT_FALSE(nextAtFirst);
    EXPECT_TRUE(nextAfterBack);
    // The address stays the same throughout, so the trail differs only in the names of the calls.
    const std::string page = "C:\\Orvalis\\Help\\ButtonHelp\\a.htm";
    EXPECT_EQ(trail, "navigate:" + page + " stop:" + page + " back:" + page + " forward:" + page +
                         " print preview:" + page + " ");
}

TEST_F(HTMLHelpDlgTest, TheBrowserFollowsTheClientArea) {
    HTMLHelpDlg dialog;
    RECT browser{};
    RECT client{};
    m_driver.OnNext(IDCANCEL, [&](HWND window) {
        // The size travels in the message and the window itself is not resized. The browser must
        // therefore be laid out from the 400 x 500 given here.
        SendMessageW(window, WM_SIZE, 0, MAKELPARAM(400, 500));
        GetClientRect(window, &client);
        GetWindowRect(GetDlgItem(window, 1032), &browser);
        // GetWindowRect answers in screen coordinates; both corners are converted so that they can
        // be compared with the client size.
        POINT topLeft{browser.left, browser.top};
        POINT bottomRight{browser.right, browser.bottom};
        ScreenToClient(window, &topLeft);
        ScreenToClient(window, &bottomRight);
        browser = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    });
    dialog.DoModal();
    // The browser stops 10 pixels short of the right edge (400 - 10) and 15 short of the bottom
    // (500 - 15). Its top stays below 0 to leave room above it.
    EXPECT_EQ(browser.right, 390);
    EXPECT_EQ(browser.bottom, 485);
    EXPECT_GT(browser.top, 0);
}

TEST_F(HTMLHelpDlgTest, ThePlacementComesBackWhenTheDialogIsShownAgain) {
    // A registry of its own, so that no other dialog's placement comes in between.
    const tvx::test::ScratchEnvironment environment;
    const RECT moved{40, 30, 540, 630};
    RECT restored{};
    // Both looks act from inside the loop, once the dialog is on screen.
    const auto run = [](const std::function<void(HWND)>& look) {
        tvx::DialogDriver driver(tvx::DialogDriver::FromSteps(
            {tvx::DialogDriver::Do("look", [&](tvx::driver::PersonActions& person) {
                look(person.Dialog());
                return std::string();
            })}));
        HTMLHelpDlg dialog;
        dialog.DoModal();
    };
    run([&](HWND window) {
        // MoveWindow takes a width and a height, not a second corner: 540 - 40 = 500 and 630 - 30
        // = 600.
        MoveWindow(window, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top, FALSE);
    });
    // The second dialog is only measured; nothing moves it, so its rectangle must come from the
    // first run.
    run([&](HWND window) { GetWindowRect(window, &restored); });
    EXPECT_EQ(restored.left, moved.left);
    EXPECT_EQ(restored.top, moved.top);
    EXPECT_EQ(restored.right, moved.right);
    EXPECT_EQ(restored.bottom, moved.bottom);
}

} // namespace

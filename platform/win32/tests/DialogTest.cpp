/*
 * Creates dialogs from resource templates and checks their layout, focus changes, commands,
 * notification results, nested quitting and timers. The modal tests that need input post their
 * messages while WM_INITDIALOG is handled, so these wait in the queue until the modal loop runs
 * and then arrive in order. scriptedProc gets a Script through the init parameter, keeps its
 * address in DWLP_USER and records each WM_COMMAND there, for the test to compare once the loop
 * has ended. Procedures that are given no such pointer report through a static or global variable,
 * which the test resets before it opens the dialog.
 */
#include "platform/win32/Clock.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/tests/TestResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The count includes the terminator, so at most 127 code units come back and a longer text is cut.
std::u16string textOf(HWND hwnd) {
    WCHAR buffer[128];
    GetWindowTextW(hwnd, buffer, 128);
    return buffer;
}

std::u16string classOf(HWND hwnd) {
    WCHAR buffer[64];
    GetClassNameW(hwnd, buffer, 64);
    return buffer;
}

// What a dialog procedure saw, and what the test wants it to do.
struct Script {
    // In order of arrival. Focus notifications of the edit field land here too, since scriptedProc
    // records WM_COMMAND whatever its notification code is.
    std::vector<std::pair<int, int>> commands; // (id, notification)
    std::vector<UINT> posted;                  // messages posted in WM_INITDIALOG ...
    // Read at the same index as posted, so it needs at least as many entries: the posting loop
    // counts over posted alone.
    std::vector<int> postTargets;              // ... to these controls (0: the dialog)
    // Compared with the command id only, not with the notification code. A control that sends
    // focus notifications would therefore end the dialog as soon as it gained the focus.
    int endOn = IDOK;
};

INT_PTR CALLBACK scriptedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Later messages do not carry the Script, so its address stays in the dialog's user slot.
        // The Script has to outlive the dialog; callers keep it on their stack across the modal
        // call.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* script = reinterpret_cast<Script*>(lParam);
        for (std::size_t i = 0; i < script->posted.size(); ++i) {
            const HWND target =
                script->postTargets[i] != 0 ? GetDlgItem(dialog, script->postTargets[i]) : dialog;
            // Posted, not sent: the handler returns and the initial focus is set before the modal
            // loop delivers the first of these.
            PostMessageW(target, script->posted[i], i, 0);
        }
        // TRUE leaves the initial focus to the dialog manager, which is where the first
        // EN_SETFOCUS of the edit field comes from.
        return TRUE;
    }
    auto* script = reinterpret_cast<Script*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // Messages can arrive before WM_INITDIALOG has filled the slot; they get the default handling.
    if (script == nullptr) {
        return FALSE;
    }
    if (message == WM_COMMAND) {
        script->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        if (LOWORD(wParam) == script->endOn) {
            // The offset of 40 tells this result from a plain 0 or a bare id: IDOK (1) gives 41
            // and IDCANCEL (2) gives 42.
            EndDialog(dialog, 40 + LOWORD(wParam));
        }
        return TRUE;
    }
    return FALSE;
}

// Returns only after the dialog has ended, so the script must lead to its endOn command, or the
// call keeps waiting.
INT_PTR runForm(Script& script) {
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_FORM), nullptr, scriptedProc,
                           reinterpret_cast<LPARAM>(&script));
}

TEST(DialogTest, TemplateFromResourceScriptShowsItsControls) {
    // Modeless and without a dialog procedure, so what is checked comes from the template and the
    // default handling alone.
    const HWND dialog =
        CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_STATUS), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textOf(dialog), u"Status");
    struct Expected {
        int id;
        std::u16string cls;
        std::u16string text;
        RECT rect; // client coordinates of the dialog, from dialog units with base units 6 x 13
    };
    // A horizontal dialog unit is 6/4 pixels and a vertical one 13/8: 8 units across make 12
    // pixels, and 10 units down make 16.25, rounded to 16.
    const Expected controls[] = {
        {IDC_CLIENT, u"Static", u"Client", {12, 16, 381, 29}},
        {IDC_FILE, u"Static", u"File", {12, 46, 381, 59}},
        {IDC_PROGRESS, u"msctls_progress32", u"", {12, 75, 381, 98}},
        {-1, u"Static", u"Valid Points", {12, 158, 68, 171}},
        {IDC_VALID, u"Static", u"0", {98, 158, 220, 171}},
        {IDC_CANCEL, u"Button", u"Cancel", {308, 198, 383, 221}},
    };
    RECT client;
    ASSERT_TRUE(GetClientRect(dialog, &client));
    EXPECT_EQ(client, (RECT{0, 0, 392, 228}));
    RECT window;
    GetWindowRect(dialog, &window);
    for (const Expected& c : controls) {
        SCOPED_TRACE(c.id);
        const HWND control = GetDlgItem(dialog, c.id);
        // Stops here because the calls below need a real window.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(classOf(control), c.cls);
        EXPECT_EQ(textOf(control), c.text);
        RECT r;
        GetWindowRect(control, &r);
        // Window rectangles are in screen coordinates. The client area starts 3 to the right of
        // the window's corner and 3 + 20 = 23 below it, so a control at window.left + 15 has the
        // client position 12.
        const LONG dx = window.left + 3, dy = window.top + 23; // dialog frame 3, caption 20
        EXPECT_EQ((RECT{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy}), c.rect);
    }
    const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    LOGFONTW logFont;
    ASSERT_EQ(GetObjectW(font, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
    // A negative height means the height of the characters and not of the cell. At 96 dots per
    // inch, 8 points come to 8 * 96 / 72 = 10.67, rounded to 11.
    EXPECT_EQ(logFont.lfHeight, -11);
    EXPECT_EQ(std::u16string(logFont.lfFaceName), u"MS Shell Dlg");
    // The control reports the very handle the dialog uses, not an equal font of its own.
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_CLIENT, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    // 4 by 8 dialog units are one base unit each way, so the mapped rectangle shows the base units
    // directly: 4 * 6 / 4 = 6 and 8 * 13 / 8 = 13.
    RECT units{0, 0, 4, 8};
    MapDialogRect(dialog, &units);
    EXPECT_EQ(units, (RECT{0, 0, 6, 13}));
    EXPECT_EQ(GetDeviceCaps(GetDC(dialog), LOGPIXELSY), 96);
    DestroyWindow(dialog);
}

TEST(DialogTest, ClicksReachTheDialogProcedureAndMoveTheFocusFirst) {
    Script script;
    script.posted = {BM_CLICK, BM_CLICK, BM_CLICK, BM_CLICK};
    // IDOK has to be last: it is the default endOn, so its command ends the dialog with 40 + 1 =
    // 41.
    script.postTargets = {IDC_CHECK, IDC_APPLY, IDC_RADIO_B, IDOK};
    EXPECT_EQ(runForm(script), 41);
    // The edit field has the focus first and loses it to the clicked check box before the click
    // arrives; the disabled Apply button gives nothing.
    const std::vector<std::pair<int, int>> expected{{IDC_NAME, EN_SETFOCUS},
                                                    {IDC_NAME, EN_KILLFOCUS},
                                                    {IDC_CHECK, BN_CLICKED},
                                                    {IDC_RADIO_B, BN_CLICKED},
                                                    {IDOK, BN_CLICKED}};
    EXPECT_EQ(script.commands, expected);
}

TEST(DialogTest, CheckAndRadioStatesFollowClicks) {
    struct Observed {
        UINT check = 0, radioA = 0, radioB = 0;
        bool focusOnB = false;
    };
    // Only a lambda without captures converts to DLGPROC, so the result goes through a static
    // variable, which the lambda can use without capturing it.
    static Observed observed;
    // A static keeps its value when the test is repeated in the same process, so it is cleared
    // here.
    observed = {};
    const DLGPROC proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            // Starting with A checked makes the later click on B prove two things: that B is set
            // and that A is cleared.
            CheckRadioButton(dialog, IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_A);
            PostMessageW(GetDlgItem(dialog, IDC_CHECK), BM_CLICK, 0, 0);
            PostMessageW(GetDlgItem(dialog, IDC_RADIO_B), BM_CLICK, 0, 0);
            // Queued behind both clicks, so the states are read after these have taken effect.
            PostMessageW(dialog, WM_APP, 0, 0);
            return TRUE;
        }
        if (message == WM_APP) {
            // Read while the dialog still exists; after the modal call has returned there are no
            // controls left to ask.
            observed = {IsDlgButtonChecked(dialog, IDC_CHECK), IsDlgButtonChecked(dialog, IDC_RADIO_A),
                        IsDlgButtonChecked(dialog, IDC_RADIO_B),
                        GetFocus() == GetDlgItem(dialog, IDC_RADIO_B)};
            EndDialog(dialog, 0);
            return TRUE;
        }
        (void)wParam;
        return FALSE;
    };
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_FORM), nullptr, proc, 0);
    EXPECT_EQ(observed.check, BST_CHECKED);
    EXPECT_EQ(observed.radioA, BST_UNCHECKED);
    EXPECT_EQ(observed.radioB, BST_CHECKED);
    EXPECT_TRUE(observed.focusOnB);
}

TEST(DialogTest, KeysAndCloseGoThroughTheDialogManager) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM key;
        // 0 stands for the dialog itself.
        int target;
        std::pair<int, int> command;
    };
    // The keys are posted to the edit field, as if typed there, and the modal loop's dialog
    // handling turns them into commands. The two ways of closing go to the dialog window and end
    // in the same IDCANCEL command.
    const Case cases[] = {
        {"enter presses the default button", WM_KEYDOWN, VK_RETURN, IDC_NAME, {IDOK, BN_CLICKED}},
        {"escape presses cancel", WM_KEYDOWN, VK_ESCAPE, IDC_NAME, {IDCANCEL, BN_CLICKED}},
        {"closing the window is cancel", WM_CLOSE, 0, 0, {IDCANCEL, BN_CLICKED}},
        {"system close is cancel", WM_SYSCOMMAND, SC_CLOSE, 0, {IDCANCEL, BN_CLICKED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        script.endOn = c.command.first;
        // The init parameter has to carry both the Script and the case, which scriptedProc could
        // not unpack. This wrapper handles WM_INITDIALOG itself and passes the rest on.
        struct Poster {
            static INT_PTR CALLBACK proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
                if (message == WM_INITDIALOG) {
                    auto* p = reinterpret_cast<std::pair<Script*, const Case*>*>(lParam);
                    const HWND target =
                        p->second->target != 0 ? GetDlgItem(dialog, p->second->target) : dialog;
                    PostMessageW(target, p->second->message, p->second->key, 0);
                    // scriptedProc's own WM_INITDIALOG branch does not run here, so the slot it
                    // reads later must be filled with the bare Script pointer.
                    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(p->first));
                    return TRUE;
                }
                return scriptedProc(dialog, message, wParam, lParam);
            }
        };
        std::pair<Script*, const Case*> both{&script, &c};
        EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_FORM), nullptr,
                                  Poster::proc, reinterpret_cast<LPARAM>(&both)),
                  40 + c.command.first);
        // Stops the test before the indexing below if a command did not arrive or came twice.
        ASSERT_EQ(script.commands.size(), 2u);
        EXPECT_EQ(script.commands[0], (std::pair<int, int>{IDC_NAME, EN_SETFOCUS}));
        EXPECT_EQ(script.commands[1], c.command);
    }
}

// For WM_NOTIFY the procedure's return value only says whether it handled the message; the
// sender's answer is taken from DWLP_MSGRESULT. WM_INITDIALOG is an exception, whose return value
// goes straight back to the sender.
TEST(DialogTest, NotificationResultsGoThroughTheMessageResultSlot) {
    const HWND dialog = CreateDialogParamW(
        GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_FORM), nullptr,
        [](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            if (message == WM_NOTIFY && wParam == 1) {
                SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 1234);
                return TRUE;
            }
            if (message == WM_NOTIFY && wParam == 2) {
                SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 99); // not handled: the slot does not count
                return FALSE;
            }
            return message == WM_INITDIALOG ? 77 : FALSE;
        },
        0);
    ASSERT_NE(dialog, nullptr);
    NMHDR header;
    EXPECT_EQ(SendMessageW(dialog, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header)), 1234);
    EXPECT_EQ(SendMessageW(dialog, WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&header)), 0);
    EXPECT_EQ(SendMessageW(dialog, WM_INITDIALOG, 0, 0), 77); // returned as it stands
    DestroyWindow(dialog);
}

// Written by nestingProc and read by the test after the outer dialog has ended.
std::vector<std::string> g_events;

INT_PTR CALLBACK quittingProc(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        PostQuitMessage(7);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK nestingProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        // The inner dialog is opened from a posted message, so the outer one is already inside its
        // modal loop and two loops are really nested.
        PostMessageW(dialog, WM_APP, 0, 0);
        return TRUE;
    }
    if (message == WM_APP) {
        const INT_PTR inner =
            DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_STATUS), dialog, quittingProc, 0);
        // Runs once the inner loop has ended. The inner call disables its owner while it runs, so
        // the second event shows that the owner was enabled again even though the loop ended by a
        // quit.
        g_events.push_back("inner " + std::to_string(inner));
        g_events.push_back(IsWindowEnabled(dialog) ? "owner enabled" : "owner disabled");
        return TRUE;
    }
    return FALSE;
}

// The quit message ends the inner loop with 0 and is posted again, the outer loop meets it and
// also returns 0, and it is still in the queue afterwards with its exit code 7.
TEST(DialogTest, QuitInANestedModalLoopEndsEveryLoopAndStaysPosted) {
    g_events.clear();
    EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_FORM), nullptr, nestingProc, 0),
              0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"inner 0", "owner enabled"}));
    MSG msg;
    // Removing the message matters beyond this check: left in the queue, it would end the next
    // modal loop on this thread.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(DialogTest, ModalTimerEndsTheDialogOnTheTestClock) {
    tvx::ManualClock clock;
    tvx::ScopedClock scoped(clock);
    const INT_PTR result = DialogBoxParamW(
        GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_STATUS), nullptr,
        [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                SetTimer(dialog, 3000, 10, nullptr);
                return TRUE;
            }
            if (message == WM_TIMER && wParam == 3000) {
                // A window timer repeats until it is killed.
                KillTimer(dialog, 3000);
                EndDialog(dialog, static_cast<INT_PTR>(GetTickCount()));
                return TRUE;
            }
            return FALSE;
        },
        0);
    // The tick count at the first WM_TIMER is exactly the interval of 10, so the test clock
    // started at 0 and moved just as far as the timer needed.
    EXPECT_EQ(result, 10);
}

} // namespace

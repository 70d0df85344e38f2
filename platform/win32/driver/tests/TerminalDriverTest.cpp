// The person at the terminal operates a dialog that no script drives: standard input is the terminal
// side of a pseudo-terminal that the test types into, and the dialog's text and the prompts go to
// standard error.
#include "platform/win32/driver/TerminalDriver.h"

#include "platform/win32/Clock.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogText.h"
#include "platform/win32/driver/tests/DriverTestResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Compared character for character with what the driver writes, so a change to the prompt has to
// be made here as well.
constexpr const char* kFirstPrompt =
    "step (click ID, type ID TEXT, select ID N, key return|escape [ID], tab, ok, "
    "cancel, close; Enter shows the dialog again; the end of the input cancels)> ";

// Standard input is a pseudo-terminal while it lives, with a person at it, and the dialogs that no
// script drives are operated from there.
class PersonAtATerminal {
public:
    // Only the echo is switched off. The terminal stays in line mode, which is needed for the 0x04
    // character to act as the end of the input.
    PersonAtATerminal() {
        EXPECT_EQ(openpty(&m_keyboard, &m_terminal, nullptr, nullptr, nullptr), 0);
        termios settings{};
        tcgetattr(m_terminal, &settings);
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO); // nobody reads the echo
        tcsetattr(m_terminal, TCSANOW, &settings);
        // Keeps the real standard input under another descriptor, so the destructor can put it
        // back.
        m_input = dup(STDIN_FILENO);
        dup2(m_terminal, STDIN_FILENO);
        // Set before the dialogs are handed to the terminal. The destructor sets it to 0, whatever
        // it was before.
        setenv("TVX_INTERACTIVE", "1", 1);
        tvx::driver::AnswerDialogsAtTerminal();
    }
    ~PersonAtATerminal() {
        // The answerer goes first, so no later dialog is operated from a standard input that is
        // about to be switched back.
        tvx::detail::SetTerminalAnswerer({});
        setenv("TVX_INTERACTIVE", "0", 1);
        dup2(m_input, STDIN_FILENO);
        close(m_input);
        close(m_terminal);
        close(m_keyboard);
    }
    // A copy would close the same descriptors a second time.
    PersonAtATerminal(const PersonAtATerminal&) = delete;
    PersonAtATerminal& operator=(const PersonAtATerminal&) = delete;

    // May be called before a dialog is open: the keys wait in the pseudo-terminal until the driver
    // reads them. A short write fails the test.
    void Type(const std::string& keys) const {
        EXPECT_EQ(write(m_keyboard, keys.data(), keys.size()), ssize_t(keys.size()));
    }

private:
    int m_keyboard = -1;
    int m_terminal = -1;
    int m_input = -1;
};

// The dialog procedure is a plain function and reaches the fixture's person through this pointer,
// which runNote() sets before the dialog opens.
const PersonAtATerminal* g_person = nullptr;
std::string g_note;

// Types "ok" when its timer fires, which on the manual clock is only once the dialog's loop has
// nothing else to do: the driver waits for the person then.
INT_PTR CALLBACK noteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(dialog, 1, 100, nullptr);
        return TRUE;
    case WM_TIMER:
        // Stopped at the first tick, so "ok" is typed once.
        KillTimer(dialog, 1);
        g_person->Type("ok\n");
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // Read before the dialog ends, while the control still exists, and on cancel as well,
            // which lets a test check what was typed into a cancelled dialog.
            WCHAR text[64] = {};
            GetDlgItemTextW(dialog, IDC_NOTE, text, 64);
            g_note = tvx::Utf16ToUtf8(text);
            EndDialog(dialog, LOWORD(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// The manual clock is installed before the person is set up. It moves on to the timer's 100 ms
// only when nothing else is left to do.
class TerminalDriverTest : public ::testing::Test {
protected:
    INT_PTR runNote() {
        g_person = &m_person;
        g_note.clear();
        return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_INNER), nullptr, noteProc, 0);
    }

    tvx::ManualClock m_clock{1000};
    tvx::ScopedClock m_scope{m_clock};
    PersonAtATerminal m_person;
};

TEST_F(TerminalDriverTest, ThePersonTypesStepsAndSeesTheDialogWhenItWaitsForThem) {
    // Both lines are waiting before the dialog opens, so they run without a prompt. "click 99"
    // fails and the dialog stays open for the "ok" that the timer types.
    m_person.Type("type 20 Hello there\nclick 99\n");
    ::testing::internal::CaptureStderr();
    const INT_PTR result = runNote();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_note, "Hello there");
    // The dialog is shown once, when the input has run dry, and already holds the typed text.
    // Nothing follows the prompt, since "ok" closes the dialog.
    EXPECT_EQ(said, std::string("not done: control 99 does not exist\n"
                                "[Inner]\n"
                                "  20 edit \"Hello there\" focus\n"
                                "  1 button \"OK\"\n") +
                        kFirstPrompt);
}

TEST_F(TerminalDriverTest, TheEndOfTheInputCancelsTheDialog) {
    // 0x04 directly after a line end makes the terminal report the end of the input instead of
    // passing a character on. Escape then ends the dialog, with the text of the first step still
    // in the edit.
    m_person.Type("type 20 Gone\n\x04");
    const INT_PTR result = runNote();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(g_note, "Gone");
}

// Gives each kind of control a state that shows in the text: a selected item with quotes in it, a
// slider at 5, a checked box, a password edit and a hidden list.
INT_PTR CALLBACK terminalOuterProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    SendDlgItemMessageW(dialog, IDC_CHOICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"0"));
    SendDlgItemMessageW(dialog, IDC_CHOICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"90 \"deg\""));
    SendDlgItemMessageW(dialog, IDC_CHOICE, CB_SETCURSEL, 1, 0);
    SendDlgItemMessageW(dialog, IDC_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20));
    SendDlgItemMessageW(dialog, IDC_SLIDER, TBM_SETPOS, TRUE, 5);
    CheckDlgButton(dialog, IDC_AUTO, BST_CHECKED);
    SetDlgItemTextW(dialog, IDC_NAME, u"secret");
    const HWND name = GetDlgItem(dialog, IDC_NAME);
    // The new style bit is added to those the edit already has. The six letters of "secret" must
    // then come out as six asterisks.
    SetWindowLongW(name, GWL_STYLE, GetWindowLongW(name, GWL_STYLE) | ES_PASSWORD);
    ShowWindow(GetDlgItem(dialog, IDC_ROWS), SW_HIDE);
    return TRUE;
}

TEST(DialogTextTest, EveryVisibleControlWithItsIdKindTextAndState) {
    // A modeless dialog, so the text can be read without a loop, a driver or a terminal; the test
    // has to destroy it itself.
    const HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_OUTER), nullptr,
                                           terminalOuterProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    // Quotes inside a text get a backslash, and the asterisk marks the selected item. Control 16
    // is missing because the procedure hid it.
    EXPECT_EQ(tvx::driver::DialogText(dialog), "[Outer]\n"
                                               "  10 edit \"******\" focus\n"
                                               "  11 button \"Apply\"\n"
                                               "  12 button \"Off\" disabled\n"
                                               "  13 edit \"\" read-only\n"
                                               "  14 button \"Nested\"\n"
                                               "  15 combo \"90 \\\"deg\\\"\"\n"
                                               "      0 \"0\"\n"
                                               "    * 1 \"90 \\\"deg\\\"\"\n"
                                               "  17 trackbar \"\" at 5 of 0..20\n"
                                               "  18 checkbox \"Auto\" checked\n"
                                               "  1 button \"OK\"\n"
                                               "  2 button \"Cancel\"\n");
    DestroyWindow(dialog);
}

} // namespace

/*
 * Drives one dialog with raw mouse and key steps and compares the messages that arrive with those
 * a person's input would cause. The dialog procedure logs mouse messages, and a subclass of the
 * name edit logs key messages, since keys go to the control with the focus. Each entry also notes
 * whether Control read as held at that moment, so message and keyboard state are checked together.
 * run() clears both logs and collects one error text per step.
 */
#include "platform/win32/Clock.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/KeyboardState.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/driver/DialogDriver.h"
#include "platform/win32/driver/tests/DriverTestResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a window saw: the message, wParam, lParam and whether Control was held (GetKeyState).
struct SeenMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool control;
    bool operator==(const SeenMessage&) const = default;
};

std::vector<SeenMessage> g_dialogSeen;
std::vector<SeenMessage> g_editSeen;
// The edit's own procedure, stored when the subclass is installed; editProc hands every message on
// to it.
WNDPROC g_editProc = nullptr;

bool controlHeld() {
    // The high bit of the 16-bit result means down, which makes the value negative.
    return GetKeyState(static_cast<int>(VK_CONTROL)) < 0;
}

LRESULT CALLBACK editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_KEYUP) {
        // Logged before the edit handles it, with the key state that goes with this message.
        g_editSeen.push_back(SeenMessage{message, wParam, lParam, controlHeld()});
    }
    return CallWindowProcW(g_editProc, edit, message, wParam, lParam);
}

INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageW(dialog, IDC_CHOICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"0"));
        SendDlgItemMessageW(dialog, IDC_CHOICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"90"));
        // Installed while the dialog is being initialized, so it is in place before the first step
        // sends a key.
        g_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(GetDlgItem(dialog, IDC_NAME), GWLP_WNDPROC,
                                                                 reinterpret_cast<LONG_PTR>(&editProc)));
        return TRUE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        g_dialogSeen.push_back(SeenMessage{message, wParam, lParam, controlHeld()});
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

class MouseAndKeyStepsTest : public ::testing::Test {
protected:
    INT_PTR run(std::vector<tvx::DialogDriver::Step> steps) {
        g_dialogSeen.clear();
        g_editSeen.clear();
        tvx::DialogDriver driver(tvx::DialogDriver::FromSteps(std::move(steps)),
                                 [this](const tvx::DialogDriver::Report& r) {
                                     // Report 0 belongs to the start and not to a step; without it
                                     // m_errors[i] is the result of step i + 1.
                                     if (r.step > 0) {
                                         m_errors.push_back(r.error);
                                     }
                                 });
        const INT_PTR result =
            DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_OUTER), nullptr, dialogProc, 0);
        m_failures = driver.Failures();
        return result;
    }

    tvx::ManualClock m_clock{1000};
    tvx::ScopedClock m_scope{m_clock};
    std::vector<std::string> m_errors;
    int m_failures = 0;
};

// Control and the left button stay down across several steps, and each message in between must
// carry both. "VK_CONTROL", "0x11" and "VK_LCONTROL" all reach the edit as VK_CONTROL, so the last
// one releases what the first one pressed.
TEST_F(MouseAndKeyStepsTest, AControlDragCarriesTheHeldKeysAndButtons) {
    using D = tvx::DialogDriver;
    bool heldInside = false;
    const INT_PTR result = run({
        D::Line("key down VK_CONTROL"),
        D::Line("mouse 0 ldown 10 20"),
        D::Line("mouse 0 move 500 -5"), // outside while the button is held: the dialog has the capture
        D::Do("look",
              [&](tvx::driver::PersonActions&) {
                  // Reads the state from inside a step between the press and the release, once
                  // through the thread's key state and once through the asynchronous one.
                  heldInside = controlHeld() && GetAsyncKeyState(static_cast<int>(VK_LBUTTON)) < 0;
                  return std::string();
              }),
        D::Line("key down 0x11"), // held: the key repeats
        D::Line("mouse 0 lup 500 -5"),
        D::Line("key up VK_LCONTROL"),
        D::Line("mouse 0 move 3 4"),
        D::Line("mouse 0 rdown 3 4"),
        D::Line("mouse 0 rup 3 4"),
        D::Line("mouse 0 ldbl 7 8"),
        D::Line("mouse 0 lup 7 8"),
        D::Line("ok"),
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_failures, 0);
    EXPECT_TRUE(heldInside);
    // The cast keeps the low 16 bits of -5, 0xFFFB, which read back as a signed short give -5
    // again.
    const LPARAM outside = MAKELPARAM(500, static_cast<WORD>(-5));
    // wParam holds the state after the event: the button is in its own down message but no longer
    // in its up message, so the left release carries MK_CONTROL alone. Once Control is up the
    // flags fall to 0.
    const std::vector<SeenMessage> mouse{
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(10, 20), true},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, outside, true},
        {WM_LBUTTONUP, MK_CONTROL, outside, true},
        {WM_MOUSEMOVE, 0, MAKELPARAM(3, 4), false},
        {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4), false},
        {WM_RBUTTONUP, 0, MAKELPARAM(3, 4), false},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(7, 8), false},
        {WM_LBUTTONUP, 0, MAKELPARAM(7, 8), false},
    };
    EXPECT_EQ(g_dialogSeen, mouse);
    // The low word of lParam is the repeat count, 1 in each. Bit 30 says the key was down before,
    // which marks the second press as a repeat (0x40000001); a release sets bits 30 and 31
    // (0xC0000001).
    const std::vector<SeenMessage> keys{
        {WM_KEYDOWN, VK_CONTROL, 1, true},
        {WM_KEYDOWN, VK_CONTROL, 0x40000001, true},
        {WM_KEYUP, VK_CONTROL, static_cast<LPARAM>(0xC0000001), false},
    };
    EXPECT_EQ(g_editSeen, keys); // the edit has the focus
    EXPECT_EQ(GetKeyState(static_cast<int>(VK_CONTROL)) & 0x8000, 0);
}

// A refused step leaves the script running, so one run covers all the errors. A plain number after
// "key down" is a control id, as in "key down 15", while a hexadecimal one is a virtual key.
TEST_F(MouseAndKeyStepsTest, StepsAPersonCouldNotDoFailAndKeyDownIdStaysTheArrowKey) {
    using D = tvx::DialogDriver;
    const INT_PTR result = run({
        D::Line("mouse 0 lup 1 1"),
        D::Line("mouse 0 move 5000 5"),
        D::Line("mouse 12 move 1 1"),
        D::Line("mouse 99 ldown 1 1"),
        D::Line("key up VK_SHIFT"),
        D::Line("key down 0x01"),
        D::Line("key down 0x12"),
        D::Line("key down VK_NOPE"),
        D::Line("mouse 0 press 1 1"),
        D::Line("mouse 0 ldown 1 1"),
        D::Line("mouse 0 ldbl 1 1"),
        D::Line("mouse 0 lup 1 1"),
        D::Line("key down 15"), // the down-arrow key in the combo box: its next item
        D::Line("mouse 18 ldown 2 2"),
        D::Line("ok"),
    });
    EXPECT_EQ(result, IDOK);
    // One entry per step in order. The first nine steps fail, and so does the double click while
    // the left button is still held from the step before, which makes the ten failures.
    const std::vector<std::string> errors{
        "the left button is not down",
        "point 5000,5 lies outside the dialog",
        "control 12 is disabled",
        "control 99 does not exist",
        "key 0x10 is not down",
        "key 0x01 is a mouse button: use a mouse step",
        "key 0x12 is an Alt key, which sends system keys",
        "not understood: key",
        "not understood: mouse",
        "",
        "the left button is already down",
        "",
        "",
        "",
        "",
    };
    EXPECT_EQ(m_errors, errors);
    EXPECT_EQ(m_failures, 10);
    // "mouse 18 ldown" is never followed by a release in the script; the driver is gone once run()
    // has returned.
    EXPECT_EQ(GetKeyState(static_cast<int>(VK_LBUTTON)) & 0x8000, 0); // released when the driver ended
}

} // namespace

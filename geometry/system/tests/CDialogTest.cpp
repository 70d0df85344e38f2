/*
 * Runs modal dialogs through TestDialog and checks template choice, font size, placement, message
 * routing and the helpers for controls. A test that needs a live window sets the steps callback
 * before run(), which carries it out while the dialog is open. EndDialog inside the callback ends
 * the modal loop, and its argument comes back as the result of run(). Window state is therefore
 * read inside steps and compared there or, through captured locals, afterwards. The device-change
 * answers are checked without a window, by calling DialogProc directly.
 */
#include "geometry/system/tests/TestDialog.h"

#include "geometry/system/tests/ParentWindow.h"
#include "platform/win32/CommCtrl.h"

#include <gtest/gtest.h>

namespace System::User {
namespace {

// The buffer starts zeroed, so a failed call yields an empty string. Longer texts are cut to 127
// characters plus the terminator.
std::u16string windowText(HWND window) {
    WCHAR text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

TEST(CDialogTest, TheTemplateComesInTheCallersLanguageWithTheParentsFontSize) {
    // At 96 dpi a height is -(points * 96 / 72), rounded: 9 points give -12, 8 give 10.67 and so
    // -11, 10 give 13.33 and so -13.
    ParentWindow ninePoints({0, 0, 801, 601}, -12);
    struct Case {
        const char* name;
        LANGID language;
        HWND parent;
        std::u16string caption;
        LONG fontHeight; // pixels at 96 dpi
    };
    const Case cases[] = {
        {"English template, 8 points made 9", LANG_NEUTRAL, ninePoints.hwnd(), u"Test dialog", -12},
        {"German template, 10 points made 9", LANG_GERMAN, ninePoints.hwnd(), u"Testdialog", -12},
        // No template in English proper (9): the platform's choice by id, with its own 8 points.
        {"no template in the language", LANG_ENGLISH, ninePoints.hwnd(), u"Test dialog", -11},
        {"no parent: the template's own 10 points", LANG_GERMAN, nullptr, u"Testdialog", -13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dialog;
        EXPECT_EQ(dialog.GetHwnd(), nullptr);
        EXPECT_EQ(dialog.GetInstance(), nullptr);
        std::u16string caption;
        LONG fontHeight = 0;
        // Caption and font can be read only while the window exists, so they go into locals that
        // outlive it. EndDialog must come last, as it is what lets run() return.
        dialog.steps = [&](TestDialog& d) {
            caption = windowText(d.GetHwnd());
            fontHeight = FontHeightOf(d.GetHwnd());
            d.EndDialog(5);
        };
        EXPECT_EQ(dialog.run(c.parent, c.language), 5);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(fontHeight, c.fontHeight);
        EXPECT_EQ(dialog.GetInstance(), GetModuleHandleW(nullptr));
        // The language asked for is kept even when no template in it was found, as in the
        // LANG_ENGLISH row.
        EXPECT_EQ(dialog.GetLanguage(), c.language);
    }
}

TEST(CDialogTest, ADialogThatCannotBeMadeGivesThePlatformsFailureValue) {
    TestDialog dialog;
    // No template has the id 999, so no window is made and -1 comes back in place of an EndDialog
    // value. The handle stays null.
    EXPECT_EQ(dialog.run(nullptr, LANG_NEUTRAL, 999), -1);
    EXPECT_EQ(dialog.GetHwnd(), nullptr);
}

TEST(CDialogTest, TheBaseCentresTheDialogOnItsParent) {
    ParentWindow parent({0, 0, 801, 601}, 0);
    struct Case {
        const char* name;
        HWND parent;
        RECT expected;
    };
    const Case cases[] = {
        // (0 + 801 - 200) / 2 = 300 and (0 + 601 - 100) / 2 = 250, rounded toward zero.
        {"on the parent", parent.hwnd(), {300, 250, 500, 350}},
        // The virtual screen is 1920 x 1080.
        {"on the desktop", nullptr, {860, 490, 1060, 590}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dialog;
        // A fixed size of 200 x 100 makes the expected positions independent of the template's own
        // size. On the desktop that gives (1920 - 200) / 2 = 860 and (1080 - 100) / 2 = 490.
        dialog.resizeTo = SIZE{200, 100};
        RECT rect;
        dialog.steps = [&](TestDialog& d) {
            GetWindowRect(d.GetHwnd(), &rect);
            d.EndDialog(1);
        };
        // ASSERT, because rect is filled only by the callback: without a result of 1 there would
        // be nothing valid to compare.
        ASSERT_EQ(dialog.run(c.parent, LANG_NEUTRAL), 1);
        EXPECT_EQ(rect, c.expected);
    }
}

TEST(CDialogTest, TheWindowKeepsTheWholeObjectPointerAndTheObjectItsWindow) {
    TestDialog dialog; // on the stack: its address does not fit in 32 bits here
    HWND seen = nullptr;
    LONG_PTR userData = 0;
    dialog.steps = [&](TestDialog& d) {
        seen = d.GetHwnd();
        userData = GetWindowLongPtrW(d.GetHwnd(), GWLP_USERDATA);
        d.EndDialog(1);
    };
    ASSERT_EQ(dialog.run(nullptr, LANG_NEUTRAL), 1);
    // The cast to the base comes first because the window stores the address of the CDialogBase
    // part, which need not equal that of the derived object.
    EXPECT_EQ(userData, reinterpret_cast<LONG_PTR>(static_cast<CDialogBase*>(&dialog)));
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(dialog.GetHwnd(), seen); // kept after the window is gone
    EXPECT_FALSE(IsWindow(seen));
}

TEST(CDialogTest, MessagesReachTheirHandlersWithThePlatformsResultRules) {
    TestDialog dialog;
    // The value the notification handler is to answer with. It differs from 0 and 1, so it can't
    // be confused with a plain "handled".
    dialog.notifyResult = 77;
    std::vector<LRESULT> results;
    std::vector<std::string> events;
    dialog.steps = [&](TestDialog& d) {
        const HWND window = d.GetHwnd();
        const HWND name = GetDlgItem(window, IDC_NAME);
        const HWND slider = GetDlgItem(window, IDC_SLIDER);
        NMHDR header{GetDlgItem(window, IDC_LIST), IDC_LIST, NM_CLICK};
        // A braced list is evaluated from left to right, so the messages are sent in the order in
        // which the events are expected.
        results = {
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(1102, 0x0300), reinterpret_cast<LPARAM>(name)),
            SendMessageW(window, WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&header)),
            SendMessageW(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40),
                         reinterpret_cast<LPARAM>(slider)),
            SendMessageW(window, WM_TIMER, 0x1234, 0),
            SendMessageW(window, WM_DEVICECHANGE, 0x8000, 0),
        };
        // Copied before EndDialog, so that messages sent while the dialog closes can't add to the
        // list.
        events = d.events;
        d.EndDialog(1);
    };
    ASSERT_EQ(dialog.run(nullptr, LANG_NEUTRAL), 1);
    // Numbers are logged in decimal: 0x0300 is 768, NM_CLICK is -2, SB_THUMBPOSITION is 4 and
    // 0x1234 is 4660. Five messages leave four lines, as the device change is not logged.
    const std::vector<std::string> expected{
        "command 1102 768 control 1001",
        "notify 1008 -2",
        "hscroll 4 40 control 1009",
        "timer 4660",
    };
    EXPECT_EQ(events, expected);
    // A command gives 0; the notification's result is the one put in the message-result slot. The
    // base's refusal of a device change is only the procedure's "handled": the window answers 0.
    EXPECT_EQ(results, (std::vector<LRESULT>{0, 77, 0, 0, 0}));
}

TEST(CDialogTest, DeviceChangeQueriesAreRefusedUnlessTheDialogGrantsThem) {
    struct Case {
        const char* name;
        std::optional<BOOL> answer;
        INT_PTR result;
    };
    const Case cases[] = {
        {"base handler", std::nullopt, 0x424D5144},
        {"granted", TRUE, 1},
        {"refused", FALSE, 0x424D5144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dialog;
        dialog.deviceAnswer = c.answer;
        // The direct call shows the procedure's own return value, which SendMessageW to the window
        // does not pass on. With no answer set the base handler decides, and its refusal is the
        // same value as an explicit FALSE.
        EXPECT_EQ(dialog.DialogProc(WM_DEVICECHANGE, 0x8000, 0), c.result);
    }
}

TEST(CDialogTest, ItemHelpersWorkOnTheDialogsControls) {
    TestDialog dialog;
    dialog.steps = [](TestDialog& d) {
        const HWND window = d.GetHwnd();
        EXPECT_EQ(d.GetDlgItem(IDC_NAME).GetHwnd(), GetDlgItem(window, IDC_NAME));
        EXPECT_EQ(d.GetDlgItem(IDC_NAME).GetParent().GetHwnd(), window);
        // An id without a control gives a wrapper around a null handle.
        EXPECT_EQ(d.GetDlgItem(4711).GetHwnd(), nullptr);

        EXPECT_TRUE(d.SetDlgItemText(IDC_NAME, u"Kalibrierung"));
        WCHAR wide[32];
        // The count leaves out the terminator: "Kalibrierung" has 12 letters.
        EXPECT_EQ(d.GetDlgItemText(IDC_NAME, wide, 32), 12u);
        EXPECT_EQ(std::u16string(wide), u"Kalibrierung");
        // The literal is split because a hex escape takes in all hex digits that follow: "\xDFe"
        // would be read as one escape that is too large for a char.
        EXPECT_TRUE(d.SetDlgItemText(IDC_NAME, "Gr\xF6\xDF"
                                               "e")); // Windows-1252
        EXPECT_EQ(d.GetDlgItemText(IDC_NAME, wide, 32), 5u);
        EXPECT_EQ(std::u16string(wide), u"Größe");
        // Four bytes hold three characters and the terminator, so "Größe" is cut after the ö.
        char narrow[4];
        EXPECT_EQ(d.GetDlgItemText(IDC_NAME, narrow, 4), 3u); // cut to the buffer
        EXPECT_EQ(std::string(narrow), "Gr\xF6");

        BOOL translated = FALSE;
        // The helper takes a UINT, so -42 travels as its unsigned bit pattern. The last argument
        // asks for it to be treated as signed.
        EXPECT_TRUE(d.SetDlgItemInt(IDC_NUMBER, static_cast<UINT>(-42), TRUE));
        EXPECT_EQ(static_cast<int>(d.GetDlgItemInt(IDC_NUMBER, &translated, TRUE)), -42);
        EXPECT_TRUE(translated);
        // Digits followed by a letter are no number. The flag is still TRUE from the read before,
        // so the FALSE below must have been written by this call.
        d.SetDlgItemText(IDC_NUMBER, u"4x");
        d.GetDlgItemInt(IDC_NUMBER, &translated, TRUE);
        EXPECT_FALSE(translated);

        EXPECT_TRUE(d.CheckDlgButton(IDC_CHECK, BST_CHECKED));
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_CHECK), BST_CHECKED);
        // Checking the second button also clears the others between the first and the third id.
        EXPECT_TRUE(d.CheckRadioButton(IDC_RADIO_FIRST, IDC_RADIO_THIRD, IDC_RADIO_SECOND));
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_RADIO_FIRST), BST_UNCHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_RADIO_SECOND), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_RADIO_THIRD), BST_UNCHECKED);

        // The arguments go lower bound first, the reverse of the order in the packed result below.
        d.SetSpinRange(IDC_SPIN, -5, 20);
        // UDM_GETRANGE: upper in the low word, lower in the high word.
        EXPECT_EQ(d.SendDlgItemMessage(IDC_SPIN, UDM_GETRANGE, 0, 0), MAKELRESULT(20, -5));

        // Each word holds two parts of the address, high byte first: 0xC0A8 is 192.168 and 0x0064
        // is 0.100.
        d.SetItemAddress(IDC_ADDRESS, 0xC0A8, 0x0064);
        WCHAR address[16];
        GetDlgItemTextW(window, IDC_ADDRESS, address, 16);
        EXPECT_EQ(std::u16string(address), u"192.168.0.100");

        const CWindow name = d.GetDlgItem(IDC_NAME);
        const CWindow check = d.GetDlgItem(IDC_CHECK);
        // SetFocus returns the window that had the focus before, so the check box must get it
        // first to make the next answer predictable.
        check.SetFocus();
        EXPECT_EQ(name.SetFocus().GetHwnd(), check.GetHwnd());
        EXPECT_EQ(GetFocus(), name.GetHwnd());

        // Lends its 16-pixel font to the edit control. It stays in scope until the callback ends,
        // so its window is still there when the height is read.
        ParentWindow fontSource({0, 0, 10, 10}, -16);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(fontSource.hwnd(), WM_GETFONT, 0, 0));
        CWindow(name).SetFont(font, FALSE);
        EXPECT_EQ(FontHeightOf(name.GetHwnd()), -16);
        EXPECT_TRUE(CWindow(name).Close()); // closes nothing
        EXPECT_TRUE(IsWindow(name.GetHwnd()));
        d.EndDialog(1);
    };
    EXPECT_EQ(dialog.run(nullptr, LANG_NEUTRAL), 1);
}

} // namespace
} // namespace System::User

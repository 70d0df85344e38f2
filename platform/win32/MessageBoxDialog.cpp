/*
 * Lays out a message box as a dialog template in memory and runs it modally. The text's size is
 * estimated first, and the icon, the text and a centred row of buttons are placed from it in
 * dialog units. RunMessageBoxDialog hands a BoxState on its own stack to boxProc, which stores the
 * pointer when the dialog starts and reads it at each command. The id that boxProc passes to
 * EndDialog comes back as the answer.
 */
#include "platform/win32/MessageBoxDialog.h"

#include "platform/win32/CommCtrl.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/MessageBoxButtons.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"

#include <algorithm>
#include <vector>

namespace tvx {
namespace {

// Layout in dialog units: an average character is 4 wide and 8 high.
constexpr SHORT kMargin = 7;
constexpr SHORT kIconSize = 20;
constexpr SHORT kButtonWidth = 50;
constexpr SHORT kButtonHeight = 14;
constexpr SHORT kButtonGap = 4;
constexpr SHORT kMaxTextWidth = 280;
constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;

// The text's size when lines wrap at kMaxTextWidth.
SIZE textSize(const std::u16string& text) {
    int widest = 0;
    int lines = 0;
    std::size_t start = 0;
    // With <= an empty text still counts as one line, and so does the empty piece after a last
    // newline: "a\n" makes two lines.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(u'\n', start), text.size());
        const int width = static_cast<int>(end - start) * 4;
        widest = std::max(widest, std::min(width, static_cast<int>(kMaxTextWidth)));
        // Rounds up to whole lines: 100 characters are 400 units wide, and (400 + 279) / 280 gives
        // 2. An empty line would give 0, so at least 1 is counted.
        lines += std::max(1, (width + kMaxTextWidth - 1) / kMaxTextWidth);
        start = end + 1;
    }
    return SIZE{widest, lines * 8};
}

DialogItemTemplate item(const char16_t* cls, DWORD style, int id, SHORT x, SHORT y, SHORT cx, SHORT cy,
                        std::u16string title) {
    DialogItemTemplate it;
    it.className = cls;
    it.style = WS_CHILD | WS_VISIBLE | style;
    it.id = static_cast<DWORD>(id);
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    it.title.name = std::move(title);
    return it;
}

DialogTemplate boxTemplate(const std::u16string& text, const std::u16string& caption, UINT type) {
    const std::vector<int> buttons = MessageBoxButtons(type);
    const int defaultButton = DefaultAnswer(type);
    const bool icon = (type & 0xF0) != 0;
    const SIZE size = textSize(text);
    // With an icon the text starts at 7 * 2 + 20 = 34, otherwise at the margin.
    const SHORT textX = icon ? static_cast<SHORT>(kMargin * 2 + kIconSize) : kMargin;
    const SHORT rowWidth =
        static_cast<SHORT>(buttons.size() * kButtonWidth + (buttons.size() - 1) * kButtonGap);
    // The wider of the two rows decides. For "Hi" with a lone OK and no icon, the text needs 7 + 8
    // + 7 = 22 and the button 50 + 14 = 64, so the box is 64 wide.
    const SHORT width = static_cast<SHORT>(std::max<int>(textX + size.cx + kMargin, rowWidth + 2 * kMargin));
    const SHORT contentHeight = static_cast<SHORT>(std::max<int>(size.cy, icon ? kIconSize : 0));
    const SHORT rowY = static_cast<SHORT>(kMargin + contentHeight + kMargin + 3);

    DialogTemplate dlg;
    dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
    dlg.cx = width;
    dlg.cy = static_cast<SHORT>(rowY + kButtonHeight + kMargin);
    dlg.title = caption;
    dlg.hasFont = true;
    dlg.pointSize = 8;
    dlg.typeface = u"MS Shell Dlg";
    if (icon) {
        dlg.items.push_back(item(u"Static", SS_ICON, kIconId, kMargin, kMargin, kIconSize, kIconSize, {}));
    }
    // SS_NOPREFIX shows an ampersand in the text as it is and does not take it for a shortcut
    // mark. The text is centred against the icon: a single line of 8 beside an icon of 20 starts
    // at 7 + 6 = 13.
    dlg.items.push_back(item(u"Static", SS_LEFT | SS_NOPREFIX, kTextId, textX,
                             static_cast<SHORT>(kMargin + (contentHeight - size.cy) / 2),
                             static_cast<SHORT>(size.cx), static_cast<SHORT>(size.cy), text));
    SHORT x = static_cast<SHORT>((width - rowWidth) / 2);
    for (const int id : buttons) {
        const DWORD style = WS_TABSTOP | (id == defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        dlg.items.push_back(
            item(u"Button", style, id, x, rowY, kButtonWidth, kButtonHeight, Utf8ToUtf16(ButtonName(id))));
        x = static_cast<SHORT>(x + kButtonWidth + kButtonGap);
    }
    return dlg;
}

struct BoxState {
    std::vector<int> buttons;
    int defaultButton = IDOK;
};

INT_PTR CALLBACK boxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        SetFocus(GetDlgItem(dialog, reinterpret_cast<const BoxState*>(lParam)->defaultButton));
        // FALSE says that the focus has been set; TRUE would let the dialog manager move it to the
        // first tab stop, away from the default button.
        return FALSE;
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    const auto* state = reinterpret_cast<const BoxState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    const int id = LOWORD(wParam);
    const auto has = [&](int button) {
        return std::find(state->buttons.begin(), state->buttons.end(), button) != state->buttons.end();
    };
    // Escape and the close box arrive as IDCANCEL. A box with Cancel ends with it, a lone OK box
    // turns it into IDOK, and a MB_YESNO box stays open.
    if (has(id)) {
        EndDialog(dialog, id);
    } else if (id == IDCANCEL && state->buttons == std::vector<int>{IDOK}) {
        EndDialog(dialog, IDOK);
    }
    return TRUE;
}

} // namespace

int RunMessageBoxDialog(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) {
    const std::vector<std::byte> bytes = WriteDialogTemplate(boxTemplate(text, caption, type));
    // The dialog holds only a pointer to this state, so it has to live until the modal call
    // returns.
    BoxState state{MessageBoxButtons(type), DefaultAnswer(type)};
    const INT_PTR pressed =
        DialogBoxIndirectParamW(nullptr, bytes.data(), owner, &boxProc, reinterpret_cast<LPARAM>(&state));
    // A dialog that could not run gives 0 or -1, while button ids are positive, so a failure takes
    // the safe answer.
    return pressed > 0 ? static_cast<int>(pressed) : SafeAnswer(type);
}

} // namespace tvx

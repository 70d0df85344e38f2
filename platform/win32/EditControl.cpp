// The "Edit" class: a line of text that typed characters extend and backspace shortens; focus changes
// and text changes are told to the parent (EN_SETFOCUS, EN_KILLFOCUS, EN_UPDATE then EN_CHANGE). A
// password edit (ES_PASSWORD) wipes the storage of a text it replaces and its text when destroyed.
#include "platform/win32/CommCtrl.h"
#include "platform/win32/detail/ControlState.h"
#include "platform/win32/detail/WindowClass.h"

#include <string.h>

namespace tvx::detail {
namespace {

struct EditState : ControlState {
    std::size_t limit = 0x7FFFFFFE;
};

void wipe(std::u16string& text) {
    explicit_bzero(text.data(), text.size() * sizeof(char16_t));
}

// Makes text the edit's text and tells the parent; a password's old storage is wiped first.
void replaceText(HWND hwnd, Window& window, std::u16string text) {
    if ((window.style & ES_PASSWORD) != 0) {
        wipe(window.text);
    }
    window.text.swap(text);
    if ((window.style & ES_PASSWORD) != 0) {
        wipe(text);
    }
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
}

} // namespace

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* state = ControlStateOf<EditState>(hwnd);
    const WindowPtr window = WindowTable::Find(hwnd);
    if (state == nullptr || window == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_SETTEXT: {
        std::u16string text =
            lParam != 0 ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
        if (text != window->text) {
            replaceText(hwnd, *window, std::move(text));
        }
        return TRUE;
    }
    case WM_CHAR: {
        const auto c = static_cast<char16_t>(wParam);
        constexpr char16_t kBackspace = 0x08;
        if ((window->style & ES_READONLY) != 0 || (c < 0x20 && c != kBackspace)) {
            return 0;
        }
        if (c == kBackspace) {
            if (!window->text.empty()) {
                replaceText(hwnd, *window, window->text.substr(0, window->text.size() - 1));
            }
            return 0;
        }
        if ((window->style & ES_NUMBER) != 0 && (c < u'0' || c > u'9')) {
            return 0;
        }
        if (window->text.size() >= state->limit) {
            NotifyParent(hwnd, EN_MAXTEXT);
            return 0;
        }
        std::u16string longer(window->text.size() + 1, c);
        window->text.copy(longer.data(), window->text.size());
        replaceText(hwnd, *window, std::move(longer));
        return 0;
    }
    case EM_SETLIMITTEXT:
        state->limit = wParam != 0 ? static_cast<std::size_t>(wParam) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state->limit);
    case EM_SETREADONLY:
        window->style = wParam != 0 ? (window->style | ES_READONLY) : (window->style & ~ES_READONLY);
        return TRUE;
    case EM_SETSEL:
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_DESTROY:
        if ((window->style & ES_PASSWORD) != 0) {
            wipe(window->text);
        }
        return 0;
    case WM_GETDLGCODE:
        return DLGC_HASSETSEL | DLGC_WANTCHARS;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace tvx::detail

// A top-level window of the tests with a font of a given height, to own dialogs and sheets.
#pragma once

#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"

// Owns both the window and its font, so dialogs run with it as parent must be finished before it
// goes out of scope.
class ParentWindow {
public:
    // fontHeight 0: no font.
    ParentWindow(RECT rect, LONG fontHeight) {
        // A class name can be registered only once per module, so the static runs this for the
        // first object and later ones reuse the class.
        static const ATOM registered = [] {
            WNDCLASSW wc;
            wc.lpfnWndProc = DefWindowProcW;
            wc.lpszClassName = kClassName;
            return RegisterClassW(&wc);
        }();
        (void)registered;
        m_window = CreateWindowExW(0, kClassName, u"Parent", WS_OVERLAPPEDWINDOW, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr,
                                   nullptr);
        if (fontHeight != 0) {
            LOGFONTW font;
            font.lfHeight = fontHeight;
            m_font = CreateFontIndirectW(&font);
            // The window only borrows the font; this object keeps the handle and deletes it.
            SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        }
    }
    ~ParentWindow() {
        // The window goes first, because it still refers to the font.
        DestroyWindow(m_window);
        if (m_font != nullptr) {
            DeleteObject(m_font);
        }
    }
    // A copy would destroy the same window and font twice.
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;

    HWND hwnd() const { return m_window; }

private:
    static constexpr const WCHAR* kClassName = u"TvxSystemTestParent";
    HWND m_window = nullptr;
    HFONT m_font = nullptr;
};

// The pixel height of a window's font; 0 without one.
inline LONG FontHeightOf(HWND window) {
    // WM_GETFONT answers null when no font was set, which ends in height 0 below.
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW logFont;
    return font != nullptr && GetObjectW(font, sizeof logFont, &logFont) != 0 ? logFont.lfHeight : 0;
}

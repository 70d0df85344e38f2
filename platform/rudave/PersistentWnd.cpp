/*
 * Turns a window's screen rectangle into one line of profile text and back. Saving joins the four
 * edges with commas; restoring parses that text strictly and moves the window only when it
 * describes a usable rectangle, otherwise trying the caller's fallback. The writer and the parser
 * must agree on the format.
 */
#include "platform/rudave/PersistentWnd.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"

#include <climits>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// "l,t,r,b" with nothing after it, each an int, right of left and below top (the size computed
// without overflow).
std::optional<RECT> rectOf(const CString& text) {
    long long l = 0, t = 0, r = 0, b = 0;
    // %n stores the characters consumed and is not counted in the result of sscanf. "1,2,3,4x"
    // converts four numbers but leaves used at 7 against a size of 8, so it is rejected.
    int used = -1;
    const std::string whole = text.GetString();
    if (std::sscanf(whole.c_str(), "%lld,%lld,%lld,%lld%n", &l, &t, &r, &b, &used) != 4 ||
        used != static_cast<int>(whole.size())) {
        return std::nullopt;
    }
    for (const long long v : {l, t, r, b}) {
        if (v < INT_MIN || v > INT_MAX) {
            return std::nullopt;
        }
    }
    // The edges are still 64-bit here: l = -2000000000 and r = 2000000000 give 4000000000, which
    // is refused instead of wrapping.
    if (r <= l || b <= t || r - l > INT_MAX || b - t > INT_MAX) {
        return std::nullopt;
    }
    return RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)};
}

void moveTo(CWnd& wnd, const RECT& rect) {
    wnd.MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

} // namespace

BOOL PersistentWnd::RestoreWndRect(LPCTSTR section, LPCTSTR key, CWnd* wnd, int /*persistType*/,
                                   const RECT* fallback) {
    CWinApp* const app = AfxGetApp();
    if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) {
        return FALSE;
    }
    // Without an application nothing is stored, yet the fallback below still applies.
    const std::optional<RECT> stored =
        app != nullptr ? rectOf(app->GetProfileString(section, key, "")) : std::nullopt;
    if (stored) {
        moveTo(*wnd, *stored);
        return TRUE;
    }
    if (fallback != nullptr) {
        moveTo(*wnd, *fallback);
    }
    return FALSE;
}

BOOL PersistentWnd::SaveWndRect(LPCTSTR section, LPCTSTR key, CWnd* wnd, int /*persistType*/) {
    CWinApp* const app = AfxGetApp();
    if (app == nullptr || wnd == nullptr || wnd->GetSafeHwnd() == nullptr) {
        return FALSE;
    }
    RECT rect{};
    wnd->GetWindowRect(&rect);
    const std::string text = std::to_string(rect.left) + ',' + std::to_string(rect.top) + ',' +
                             std::to_string(rect.right) + ',' + std::to_string(rect.bottom);
    return app->WriteProfileString(section, key, text.c_str());
}

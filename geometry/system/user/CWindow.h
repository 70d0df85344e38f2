// A window handle as a cheap value: copies share the window, none of them destroys it.
#pragma once

#include "geometry/system/CHandleBase.h"
#include "platform/win32/WinUser.h"

namespace System::User {

class CWindow : public CHandleBase {
public:
    CWindow(HWND window = nullptr) : CHandleBase(window) {}
    CWindow(const CWindow&) = default;
    CWindow& operator=(const CWindow&) = default;

    // The window stays: nothing is closed.
    BOOL Close() override { return TRUE; }
    // Sends WM_SETFONT with the font and the redraw flag.
    virtual void SetFont(HFONT font, BOOL redraw);
    // A command (WM_COMMAND) from a control or menu; the base does nothing.
    virtual LRESULT OnCommand(WORD id, WORD code, HWND control);

    HWND GetHwnd() const { return static_cast<HWND>(m_handle); }
    CWindow GetParent() const { return CWindow(::GetParent(GetHwnd())); }
    // Gives this window the focus; the window that had it before.
    CWindow SetFocus() const { return CWindow(::SetFocus(GetHwnd())); }
};

} // namespace System::User

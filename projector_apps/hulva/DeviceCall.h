// What every component call of the program shares: the wait cursor while it runs and the
// catching of a failure HRESULT.
#pragma once

#include "platform/win32/WinRes.h"
#include "projector_apps/hulva/HulvaApp.h"

namespace hulva {

// The wait cursor while an operation runs, off again however it ends.
class WaitCursor {
public:
    WaitCursor() { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
    ~WaitCursor() { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs the body on the component; a failure HRESULT shows "COM error 0x%08X" and fails it.
template <class Body> bool Guarded(HulvaApp& app, Body body) {
    if (!g_pLaserGuide) {
        return false;
    }
    try {
        return body(*g_pLaserGuide.GetInterfacePtr());
    } catch (const _com_error& e) {
        app.ShowStatus(CString(e.ErrorMessage()));
        return false;
    }
}

} // namespace hulva

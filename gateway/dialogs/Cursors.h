// The cursors the gateway dialogs show while they talk to the device.
#pragma once

#include "platform/win32/WinRes.h"

namespace Quorix::Gateway::Ethernet {

inline void ShowWaitCursor() {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

inline void ShowArrowCursor() {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

// The wait cursor while it lives, then the cursor shown before.
class WaitCursor {
public:
    WaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_previous); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_previous;
};

} // namespace Quorix::Gateway::Ethernet

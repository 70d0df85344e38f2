/*
 * CheckDockability derives m_canDock from the button and the link, and OnCommand acts on that
 * stored result, so it has to be called again after either changes.
 */
#include "platform/hostlink/DockWrapper.h"

#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinUser.h"

void DockWrapper::CheckDockability(bool linkUp) {
    m_canDock = m_button != nullptr && linkUp;
    if (m_button != nullptr && m_button->GetSafeHwnd() != nullptr) {
        m_button->EnableWindow(m_canDock ? TRUE : FALSE);
    }
}

BOOL DockWrapper::OnCommand(WPARAM wParam, LPARAM lParam) {
    const HWND button = m_button != nullptr ? m_button->GetSafeHwnd() : nullptr;
    const bool click = HIWORD(wParam) == BN_CLICKED && button != nullptr &&
                       (reinterpret_cast<HWND>(lParam) == button || LOWORD(wParam) == GetDlgCtrlID(button));
    if (!click) {
        return FALSE;
    }
    // While docking is impossible the click changes nothing but is still consumed.
    if (m_canDock) {
        m_docked = !m_docked;
    }
    return TRUE;
}

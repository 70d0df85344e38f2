// Docking of an instrument's main dialog beside the host's window. The dialog names its docking
// button and offers every command to `OnCommand` first: only that button's click is consumed, and
// it toggles the docked state. Docking is possible once a button is set and the link is up.
#pragma once

#include "platform/mfc/CWnd.h"

// The docking button of a dialog.
class CDockingBtnCtrl : public CWnd {};

class DockWrapper {
public:
    void SetDockingBtnCtrl(CDockingBtnCtrl* button) { m_button = button; }
    // Enables the button when docking is possible.
    void CheckDockability(bool linkUp);
    // Nonzero when the command was the docking button's click.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    bool IsDocked() const { return m_docked; }
    bool CanDock() const { return m_canDock; }

private:
    CDockingBtnCtrl* m_button = nullptr;
    bool m_canDock = false;
    bool m_docked = false;
};

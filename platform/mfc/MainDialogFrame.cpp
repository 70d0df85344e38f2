/*
 * Two independent helpers that keep no state: one edits the window's system menu, the other
 * answers a paint message.
 */
#include "platform/mfc/MainDialogFrame.h"

#include "platform/mfc/CDC.h"
#include "platform/mfc/CMenu.h"
#include "platform/mfc/CRect.h"
#include "platform/mfc/CWnd.h"

namespace tvx {

void AppendAboutItem(CWnd& window, UINT stringId, UINT command) {
    CString about;
    if (!about.LoadString(stringId) || about.IsEmpty()) {
        return;
    }
    // FALSE asks for the window's own copy of the menu, which may be changed.
    if (CMenu* menu = window.GetSystemMenu(FALSE)) {
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, command, about);
    }
}

void PaintIconCentred(CWnd& window, HICON icon) {
    CPaintDC dc(&window);
    CRect client;
    window.GetClientRect(&client);
    // Adding 1 rounds a half pixel up: a width of 121 and a 32-pixel icon give 90 / 2 = 45.
    const int x = (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, icon);
}

} // namespace tvx

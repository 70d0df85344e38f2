/*
 * Moves check box and radio group states between a dialog's controls and int variables, in the
 * direction m_bSaveAndValidate gives.
 */
#include "platform/mfc/DialogButtons.h"

#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CWnd.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinUser.h"

void DDX_Check(CDataExchange* dx, int id, int& value) {
    const HWND dialog = dx->m_pDlgWnd->m_hWnd;
    if (dx->m_bSaveAndValidate) {
        // The third, indeterminate state also reads as 0.
        value = IsDlgButtonChecked(dialog, id) == static_cast<UINT>(BST_CHECKED) ? 1 : 0;
    } else {
        CheckDlgButton(dialog, id, static_cast<UINT>(value != 0 ? BST_CHECKED : BST_UNCHECKED));
    }
}

void DDX_Radio(CDataExchange* dx, int firstId, int& value) {
    const HWND dialog = dx->m_pDlgWnd->m_hWnd;
    if (dx->m_bSaveAndValidate) {
        value = -1;
    }
    int index = 0;
    for (HWND button = GetDlgItem(dialog, firstId); button != nullptr;
         button = GetWindow(button, GW_HWNDNEXT)) {
        // The first button normally carries WS_GROUP itself, so the style ends the walk only from
        // the second control on.
        if (index > 0 && (static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & WS_GROUP) != 0) {
            break;
        }
        if (dx->m_bSaveAndValidate) {
            // The first checked button wins.
            if (value < 0 && SendMessageW(button, BM_GETCHECK, 0, 0) == static_cast<LRESULT>(BST_CHECKED)) {
                value = index;
            }
        } else {
            // For value 1 in a group of three only the second is checked; -1 clears them all.
            SendMessageW(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

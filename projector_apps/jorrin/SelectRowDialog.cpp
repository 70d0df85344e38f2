/*
 * Fills the combo box of the dialog template with the caller's rows and follows its selection, so
 * the two choosers differ only in the template and list ids they pass on.
 */
#include "projector_apps/jorrin/SelectRowDialog.h"

#include "platform/win32/CommCtrl.h"
#include "platform/win32/TextConversion.h"
#include "projector_apps/jorrin/JorrinIds.h"

namespace Jorrin {

BOOL SelectRowDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const HWND list = GetDlgItem(m_listId)->GetSafeHwnd();
    for (const CString& row : m_rows) {
        const std::u16string text = tvx::Utf8ToUtf16(row.str());
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // With no rows this selects nothing and m_chosen is still 0, so a caller must not index an
    // empty m_rows by it.
    SendMessageW(list, CB_SETCURSEL, 0, 0);
    m_chosen = 0;
    return TRUE;
}

BOOL SelectRowDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && LOWORD(wParam) == m_listId && HIWORD(wParam) == CBN_SELCHANGE) {
        const LRESULT row = SendMessageW(GetDlgItem(m_listId)->GetSafeHwnd(), CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected; the earlier choice
        // then stays.
        if (row >= 0) {
            m_chosen = static_cast<int>(row);
        }
        return TRUE;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, result);
}

DSelectGateway::DSelectGateway(CWnd* parent)
    : SelectRowDialog(IDD_SELECT_GATEWAY, IDC_GATEWAY_LIST, parent) {}

DSelectProjector::DSelectProjector(CWnd* parent)
    : SelectRowDialog(IDD_SELECT_PROJECTOR, IDC_PROJECTOR_LIST, parent) {}

} // namespace Jorrin

/*
 * Runs dialogs from resource templates and routes their messages through the message maps. DoModal
 * and Create find the template, announce the object with SetPendingCreation and create the window;
 * AfxDlgProc then gets the object from BindOnFirstMessage and passes messages to OnInitDialog or
 * OnWndMsg until WM_NCDESTROY unbinds it. EndDialog stores its value in m_nModalResult, which
 * DoModal returns once the modal loop has finished.
 */
#include "platform/mfc/CDialog.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/AfxException.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/detail/DialogManager.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {

// Messages whose result the dialog procedure returns itself instead of through the result slot.
bool returnsDirectly(UINT message) {
    return message == WM_INITDIALOG || message == WM_QUERYDRAGICON || message == WM_COMPAREITEM ||
           message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
           (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

} // namespace

INT_PTR CALLBACK CDialog::AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = static_cast<CDialog*>(BindOnFirstMessage(hwnd));
    // Without an object for this window, FALSE leaves the message to the dialog manager.
    if (dialog == nullptr) {
        return FALSE;
    }
    INT_PTR handled = FALSE;
    {
        MessageScope scope(message, wParam, lParam);
        try {
            if (message == WM_INITDIALOG) {
                handled = dialog->OnInitDialog();
            } else {
                LRESULT result = 0;
                if (dialog->OnWndMsg(message, wParam, lParam, &result)) {
                    if (returnsDirectly(message)) {
                        handled = result;
                    } else {
                        // The dialog manager gives the sender the value in this slot when the
                        // procedure returns TRUE; the return value alone only says that the
                        // message was handled.
                        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
                        handled = TRUE;
                    }
                }
            }
        } catch (const CException& e) {
            // The message counts as handled, so no default processing follows, and the unbinding
            // below still takes place when a WM_NCDESTROY handler threw.
            AfxReportHandlerException(e);
            handled = TRUE;
        }
    }
    if (message == WM_NCDESTROY) {
        dialog->UnbindAfterDestroy();
    }
    return handled;
}

const void* CDialog::findTemplate() const {
    const HINSTANCE instance = AfxGetResourceHandle();
    const HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(m_nIDTemplate), RT_DIALOG);
    return resource != nullptr ? LockResource(LoadResource(instance, resource)) : nullptr;
}

INT_PTR CDialog::DoModal() {
    const void* dialogTemplate = findTemplate();
    if (dialogTemplate == nullptr) {
        return -1;
    }
    // Reset because the object can be run again: if the loop ends without EndDialog, -1 remains
    // and is returned. After EndDialog(IDOK) the value is 1.
    m_nModalResult = -1;
    const INT_PTR result = RunModalTemplate(AfxGetResourceHandle(), dialogTemplate);
    return result == -1 ? -1 : m_nModalResult;
}

INT_PTR CDialog::RunModalTemplate(HINSTANCE instance, const void* dialogTemplate) {
    // This must precede the creation, since the first messages arrive before the creating call
    // returns a handle. It is cleared afterwards so that a failed creation leaves no object
    // pending.
    SetPendingCreation(this);
    const INT_PTR result = tvx::detail::DialogBoxWithFilter(
        instance, dialogTemplate, m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr, AfxDlgProc, 0,
        [](MSG& msg) {
            CWinApp* app = AfxGetApp();
            return app != nullptr && app->PreTranslateMessage(&msg) != FALSE;
        });
    SetPendingCreation(nullptr);
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    const void* dialogTemplate = findTemplate();
    if (dialogTemplate == nullptr) {
        return FALSE;
    }
    SetPendingCreation(this);
    const HWND hwnd = CreateDialogIndirectParamW(AfxGetResourceHandle(), dialogTemplate,
                                                 parent != nullptr ? parent->m_hWnd : nullptr, AfxDlgProc, 0);
    SetPendingCreation(nullptr);
    return hwnd != nullptr ? TRUE : FALSE;
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    ::EndDialog(m_hWnd, result);
}

// TRUE lets the dialog manager set the initial focus; an override that sets the focus itself
// returns FALSE.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // When the exchange fails, the dialog stays open so that the user can correct the input.
    if (UpdateData(TRUE)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    constexpr UINT kKeyFirst = WM_KEYDOWN;
    constexpr UINT kKeyLast = 0x0109; // WM_KEYLAST
    // Messages outside the keyboard range are left to the caller, as is everything while there is
    // no window.
    if (m_hWnd == nullptr || msg->message < kKeyFirst || msg->message > kKeyLast) {
        return FALSE;
    }
    return ::IsDialogMessageW(m_hWnd, msg);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (CWnd::OnWndMsg(message, wParam, lParam, result)) {
        return TRUE;
    }
    constexpr UINT kFirstCommand = 0x8000; // ids below are controls'
    constexpr UINT kFirstSystemCommand = 0xF000;
    const UINT id = LOWORD(wParam);
    CWinApp* app = AfxGetApp();
    // A control's notification carries its window in lParam, and the high word is 0 for a menu and
    // 1 for an accelerator. So id 0x8003 from a menu goes on to the application, while 0x0064 and
    // 0xF060 stop here.
    if (message != WM_COMMAND || lParam != 0 || HIWORD(wParam) > 1 || id < kFirstCommand ||
        id >= kFirstSystemCommand || app == nullptr) {
        return FALSE;
    }
    // The lookup uses code 0, so an accelerator's command, which arrives with code 1, finds the
    // same entry as the menu item. The handler still gets the original wParam.
    const AFX_MSGMAP_ENTRY* entry = app->FindMessageEntry(message, MAKEWPARAM(id, 0), lParam);
    if (entry == nullptr) {
        return FALSE;
    }
    const LRESULT r = entry->pfn(app, wParam, lParam);
    if (result != nullptr) {
        *result = r;
    }
    return TRUE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefDlgProcW(m_hWnd, message, wParam, lParam);
}

// What dialogs and property pages share: the dialog-item helpers on this window, the handlers of
// notifications and timers, and the binding of a dialog window to its object.
#pragma once

#include "geometry/system/user/CWindow.h"

namespace System::User {

class CDialogBase : public CWindow {
public:
    virtual CWindow GetDlgItem(int id) const;
    virtual LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL CheckDlgButton(int id, UINT check);
    virtual BOOL CheckRadioButton(int firstId, int lastId, int checkId);
    virtual UINT GetDlgItemInt(int id, BOOL* translated, BOOL isSigned);
    virtual UINT GetDlgItemText(int id, LPWSTR buffer, int capacity);
    // 8-bit text in Windows-1252.
    virtual UINT GetDlgItemText(int id, LPSTR buffer, int capacity);
    virtual UINT IsDlgButtonChecked(int id);
    // WM_NOTIFY. The result says whether it was handled; a notification's own result goes through
    // the window's message-result slot (DWLP_MSGRESULT), as the platform's dialog rules have it.
    virtual LRESULT OnNotify(WPARAM id, NMHDR* header);
    virtual void OnTimer(WPARAM id, LPARAM lParam);
    virtual BOOL SetDlgItemInt(int id, UINT value, BOOL isSigned);
    virtual BOOL SetDlgItemText(int id, LPCWSTR text);
    virtual BOOL SetDlgItemText(int id, LPCSTR text);
    // IPM_SETADDRESS to an IP address control: the address whose high 16 bits are high (the first two
    // octets) and low 16 bits are low.
    virtual void SetItemAddress(int id, WORD high, WORD low);
    // UDM_SETRANGE to an up-down control.
    virtual LRESULT SetSpinRange(int id, SHORT lower, SHORT upper);

protected:
    CDialogBase() = default;
    CDialogBase(const CDialogBase&) = delete;
    CDialogBase& operator=(const CDialogBase&) = delete;

    // At WM_INITDIALOG: keeps the object in the window's user-data slot, which is pointer-sized, and
    // the window in the object.
    static void Bind(HWND window, CDialogBase* object);
    // The object bound to the window; null before WM_INITDIALOG.
    static CDialogBase* BoundObject(HWND window);
};

} // namespace System::User

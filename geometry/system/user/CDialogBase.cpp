/*
 * Forwards the dialog-item helpers to the platform with this object's window handle, and keeps the
 * two-way link between window and object. Bind must have run first, because the helpers work on
 * the handle it stores. The derived window procedures call Bind and BoundObject.
 */
#include "geometry/system/user/CDialogBase.h"

#include "platform/win32/CommCtrl.h"

namespace System::User {

CWindow CDialogBase::GetDlgItem(int id) const {
    return CWindow(::GetDlgItem(GetHwnd(), id));
}

LRESULT CDialogBase::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageW(GetHwnd(), id, message, wParam, lParam);
}

BOOL CDialogBase::CheckDlgButton(int id, UINT check) {
    // The global qualifier picks the platform's function over the method of the same name, here
    // and in the similar helpers.
    return ::CheckDlgButton(GetHwnd(), id, check);
}

BOOL CDialogBase::CheckRadioButton(int firstId, int lastId, int checkId) {
    return ::CheckRadioButton(GetHwnd(), firstId, lastId, checkId);
}

UINT CDialogBase::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) {
    return ::GetDlgItemInt(GetHwnd(), id, translated, isSigned);
}

UINT CDialogBase::GetDlgItemText(int id, LPWSTR buffer, int capacity) {
    return GetDlgItemTextW(GetHwnd(), id, buffer, capacity);
}

UINT CDialogBase::GetDlgItemText(int id, LPSTR buffer, int capacity) {
    return GetDlgItemTextA(GetHwnd(), id, buffer, capacity);
}

UINT CDialogBase::IsDlgButtonChecked(int id) {
    return ::IsDlgButtonChecked(GetHwnd(), id);
}

void CDialogBase::SetItemAddress(int id, WORD high, WORD low) {
    // Widened before the shift, because a WORD would be promoted to int and a high half of 0x8000
    // or more would not fit: 0xC0A8 and 0x0064 give 0xC0A80064.
    SendDlgItemMessage(id, IPM_SETADDRESS, 0, static_cast<LPARAM>(DWORD{high} << 16 | low));
}

LRESULT CDialogBase::OnNotify(WPARAM, NMHDR*) {
    // Zero reports the notification as not handled.
    return 0;
}

void CDialogBase::OnTimer(WPARAM, LPARAM) {}

BOOL CDialogBase::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    return ::SetDlgItemInt(GetHwnd(), id, value, isSigned);
}

BOOL CDialogBase::SetDlgItemText(int id, LPCWSTR text) {
    return SetDlgItemTextW(GetHwnd(), id, text);
}

BOOL CDialogBase::SetDlgItemText(int id, LPCSTR text) {
    return SetDlgItemTextA(GetHwnd(), id, text);
}

LRESULT CDialogBase::SetSpinRange(int id, SHORT lower, SHORT upper) {
    // The message wants the upper limit in the low word, hence the swapped order: a range of 0 to
    // 100 is sent as low word 100, high word 0.
    return SendDlgItemMessage(id, UDM_SETRANGE, 0, MAKELPARAM(upper, lower));
}

void CDialogBase::Bind(HWND window, CDialogBase* object) {
    // Stored as a base pointer and read back as one in BoundObject; derived classes cast down from
    // there. The object must not be null, as the next line writes to it.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    object->m_handle = window;
}

CDialogBase* CDialogBase::BoundObject(HWND window) {
    return reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

} // namespace System::User

/*
 * Shows the projector's version, times, temperatures and state flags on a status page. Opening the
 * page arranges the surrounding sheet and then calls OnTimer for the first fill; later calls
 * repeat it with a newly requested info record, released at the end.
 */
#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/device/SheetFrame.h"
#include "projector/dialogs/device/StatusPages.h"
#include "projector/dialogs/device/StatusRules.h"

namespace Quorix::Device::Projector::Status {

BOOL CDialogInfoPage::OnInitDialog(HWND) {
    CentreSheet(GetHwnd());
    HideSheetButtons(GetHwnd());
    OnTimer(kTimerId, 0);
    return TRUE;
}

void CDialogInfoPage::OnTimer(WPARAM, LPARAM) {
    IInfo* info = m_projector != nullptr ? m_projector->GetInfo(FALSE) : nullptr;
    if (info == nullptr) {
        // A missing record leaves the values of the last successful call on display.
        return;
    }
    const auto check = [this](int id, BOOL on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); };
    SetDlgItemInt(1101, info->GetFirmwareVersion(), FALSE);
    SYSTEMTIME time{};
    // A null result means no time is available, and edit 1102 then keeps its text.
    if (info->GetModificationTime(&time) != nullptr) {
        Calibration::SetItemText(*this, 1102, ModificationText(time));
    }
    SetDlgItemInt(1103, info->GetFrequency(), FALSE);
    // This flag is inverted: the box is ticked when the projector is not ready, so a tick signals
    // trouble, as with the two error boxes below.
    check(1081, !info->IsReady());
    check(1082, info->IsMemoryError());
    check(1083, info->IsCrcError());
    check(1084, info->IsLocalAddressActive());
    check(1085, info->IsKeyPressed());
    SetDlgItemInt(1104, info->GetDeviceTemperature(), FALSE);
    SetDlgItemInt(1105, info->GetLaserTemperature(), FALSE);
    SetDlgItemInt(1106, info->GetPeltierTemperature(), FALSE);
    info->Release();
}

} // namespace Quorix::Device::Projector::Status

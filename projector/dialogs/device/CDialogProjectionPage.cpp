/*
 * Mirrors the device's extended status in check boxes on each timer tick, and sends a typed
 * time-out to the device when the set button is clicked. Both paths go through the borrowed
 * projector, which may be null. The status and info objects are fetched for one use and released
 * before the handler ends.
 */
#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/device/StatusPages.h"
#include "projector/records/IStatusEx.h"

#include <array>
#include <utility>

namespace Quorix::Device::Projector::Status {
namespace {

constexpr int kTimeout = 1101;
constexpr int kSet = 1031;

using Flag = BOOL (IStatusEx::*)() const;
// The check boxes and the flag each shows.
constexpr std::array<std::pair<int, Flag>, 17> kFlags{{
    {1081, &IStatusEx::IsProjectionActive},
    {1082, &IStatusEx::IsMainboardInfoAvailable},
    {1083, &IStatusEx::IsLaserFaultGreen},
    {1084, &IStatusEx::IsLaserFaultRed},
    {1085, &IStatusEx::IsPRamError},
    {1086, &IStatusEx::IsXRamError},
    {1087, &IStatusEx::IsYRamError},
    {1088, &IStatusEx::IsWatchdogActive},
    {1089, &IStatusEx::IsBootloaderError},
    {1090, &IStatusEx::IsProgramError},
    {1091, &IStatusEx::IsParameterError},
    {1092, &IStatusEx::IsLinearizationPhiError},
    {1093, &IStatusEx::IsLinearizationThetaError},
    {1094, &IStatusEx::IsStateSpacePhiError},
    {1095, &IStatusEx::IsStateSpaceThetaError},
    {1096, &IStatusEx::IsGeoCorrectionError},
    {1097, &IStatusEx::IsProjectionError},
}};

} // namespace

BOOL CDialogProjectionPage::OnInitDialog(HWND) {
    // The field needs a starting value here because the timer refreshes the check boxes and leaves
    // the time-out alone.
    SetDlgItemInt(kTimeout, 0, FALSE);
    return TRUE;
}

LRESULT CDialogProjectionPage::OnCommand(WORD id, WORD code, HWND control) {
    if (id != kSet || code != BN_CLICKED || m_projector == nullptr) {
        return CPollingPage::OnCommand(id, code, control);
    }
    if (IInfo* info = m_projector->GetInfo(TRUE)) {
        // With firmware 212 or lower nothing is written, but the click still counts as handled.
        // Text that is not a number reads as 0, and 0 is then written.
        if (info->GetFirmwareVersion() > 212) {
            m_projector->WriteControlValue(GetDlgItemInt(kTimeout, nullptr, FALSE));
        }
        info->Release();
    }
    return 0;
}

void CDialogProjectionPage::OnTimer(WPARAM, LPARAM) {
    IStatusEx* status = m_projector != nullptr ? m_projector->GetStatusEx() : nullptr;
    // Without a status the boxes keep the state of the last successful tick.
    if (status == nullptr) {
        return;
    }
    for (const auto& [id, flag] : kFlags) {
        CheckDlgButton(id, (status->*flag)() ? BST_CHECKED : BST_UNCHECKED);
    }
    status->Release();
}

} // namespace Quorix::Device::Projector::Status

/*
 * Polls the remote control's key and focus and lights the push button that belongs to the key. The
 * last key is kept between ticks, so that NextKeyLights can tell from the old and the new key what
 * to unlight, light and show.
 */
#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/device/StatusPages.h"
#include "projector/dialogs/device/StatusRules.h"
#include "projector/records/remote/IStatus.h"

namespace Quorix::Device::Projector::Status {

BOOL CDialogRemotePage::OnInitDialog(HWND) {
    // Fills the page at once instead of waiting for the first tick.
    OnTimer(kTimerId, 0);
    return TRUE;
}

void CDialogRemotePage::OnTimer(WPARAM, LPARAM) {
    Remote::IStatus* status = m_projector != nullptr ? m_projector->GetRemoteStatus() : nullptr;
    if (status == nullptr) {
        return;
    }
    const BYTE key = status->GetKey();
    const BYTE focus = status->GetFocus();
    status->Release();
    const KeyLights lights = NextKeyLights(m_lastKey, key);
    // Unlighting comes before lighting, so a button named by both ends up lit.
    if (lights.unlight) {
        SendDlgItemMessage(*lights.unlight, BM_SETSTATE, FALSE, 0);
    }
    m_lastKey = lights.last;
    if (lights.pressed) {
        SetDlgItemInt(1101, focus, FALSE);
        SetDlgItemInt(1102, key, FALSE);
    }
    if (lights.light) {
        SendDlgItemMessage(*lights.light, BM_SETSTATE, TRUE, 0);
    }
}

} // namespace Quorix::Device::Projector::Status

/*
 * Ties one timer to the page's active state through the property sheet's notifications, with a
 * hook for derived pages on either side.
 */
#include "projector/dialogs/device/CPollingPage.h"

namespace Quorix::Device::Projector::Status {

LRESULT CPollingPage::OnNotify(WPARAM, NMHDR* header) {
    if (header == nullptr) {
        return FALSE;
    }
    if (header->code == PSN_SETACTIVE) {
        OnActivating();
        // If SetTimer fails, m_timer stays 0 and the next activation tries again.
        if (m_timer == 0) {
            m_timer = SetTimer(GetHwnd(), kTimerId, m_periodMs, nullptr);
        }
    } else if (header->code == PSN_KILLACTIVE || header->code == PSN_QUERYCANCEL) {
        KillTimer(GetHwnd(), kTimerId);
        m_timer = 0;
        OnLeft();
    }
    return FALSE;
}

} // namespace Quorix::Device::Projector::Status

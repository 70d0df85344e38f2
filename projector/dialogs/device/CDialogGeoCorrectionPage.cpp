/*
 * Shows the four values of the geo correction with eight decimals in edits 1101 to 1104 and saves
 * them to a file when button 1031 is clicked. The record is fetched once, when the page opens, and
 * held until the destructor, so saving uses the same record that was shown.
 */
#include "geometry/system/user/FileDialogs.h"
#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/calibration/DialogNumbers.h"
#include "projector/dialogs/device/TablePages.h"

namespace Quorix::Device::Projector::Properties {

CDialogGeoCorrectionPage::~CDialogGeoCorrectionPage() {
    if (m_correction != nullptr) {
        m_correction->Release();
    }
}

BOOL CDialogGeoCorrectionPage::OnInitDialog(HWND) {
    m_correction = m_projector != nullptr ? m_projector->GetGeoCorrection() : nullptr;
    if (m_correction != nullptr) {
        for (LONG i = 0; i < 4; ++i) {
            Calibration::SetItemText(*this, 1101 + i,
                                     Calibration::Formatted("%.8f", m_correction->GetValue(i)));
        }
    }
    return TRUE;
}

LRESULT CDialogGeoCorrectionPage::OnCommand(WORD id, WORD code, HWND control) {
    if (id != 1031 || code != BN_CLICKED) {
        return CDevicePage::OnCommand(id, code, control);
    }
    std::array<WCHAR, System::User::kPathCapacity> path{};
    // The record is tested first, so no file dialog opens when there is nothing to save.
    if (m_correction != nullptr && System::User::SaveFileDialog(u"Save Geo correction", path.data())) {
        m_correction->Save(path.data());
    }
    return 0;
}

} // namespace Quorix::Device::Projector::Properties

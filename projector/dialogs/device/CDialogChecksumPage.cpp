/*
 * Fills nine edits of a status page by walking a table of getter pointers, once when the page
 * opens and again whenever OnTimer runs. Both paths share OnTimer, which asks the projector for
 * the checksum record each time and releases it after the last edit. Without a record the edits
 * keep what they showed.
 */
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/device/StatusPages.h"
#include "projector/dialogs/device/StatusRules.h"
#include "projector/records/IChecksumInfo.h"

#include <array>

namespace Quorix::Device::Projector::Status {
namespace {

using Checksum = DWORD (IChecksumInfo::*)() const;
// Edits 1101 to 1109, in this order.
constexpr std::array<Checksum, 9> kChecksums{
    &IChecksumInfo::GetBootloaderChecksum,         &IChecksumInfo::GetProgramChecksum,
    &IChecksumInfo::GetParameterChecksum,          &IChecksumInfo::GetLinearizationPhiChecksum,
    &IChecksumInfo::GetLinearizationThetaChecksum, &IChecksumInfo::GetStateSpacePhiChecksum,
    &IChecksumInfo::GetStateSpaceThetaChecksum,    &IChecksumInfo::GetGeoCorrectionChecksum,
    &IChecksumInfo::GetProjectionChecksum,
};

} // namespace

BOOL CDialogChecksumPage::OnInitDialog(HWND) {
    OnTimer(kTimerId, 0);
    return TRUE;
}

void CDialogChecksumPage::OnTimer(WPARAM, LPARAM) {
    IChecksumInfo* checksums = m_projector != nullptr ? m_projector->GetChecksumInfo() : nullptr;
    if (checksums == nullptr) {
        return;
    }
    // The id advances in step with the table, so the fourth getter fills edit 1104; inserting a
    // getter shifts each later one.
    int id = 1101;
    for (const Checksum checksum : kChecksums) {
        Calibration::SetItemText(*this, id++, ChecksumText((checksums->*checksum)()));
    }
    checksums->Release();
}

} // namespace Quorix::Device::Projector::Status

/*
 * Shows the state-space values of one axis at a time and saves the selected axis to a file. The
 * two controllers are fetched once when the dialog is created, kept for the page's lifetime and
 * released by the destructor. The radio buttons select which of them is shown and saved.
 */
#include "geometry/system/user/FileDialogs.h"
#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/device/TablePages.h"
#include "projector/dialogs/device/TableRules.h"

namespace Quorix::Device::Projector::Properties {
namespace {

constexpr int kPhi = 1011;
constexpr int kTheta = 1012;
constexpr int kSaveStateSpace = 1031;

} // namespace

CDialogStateSpacePage::~CDialogStateSpacePage() {
    // A sheet creates a page's dialog when the page is first shown, so OnInitDialog may never have
    // run. Each pointer must therefore be null or hold a reference by the time the page is
    // destroyed.
    for (IStateSpaceControl* controller : {m_phi, m_theta}) {
        if (controller != nullptr) {
            controller->Release();
        }
    }
}

BOOL CDialogStateSpacePage::OnInitDialog(HWND) {
    CheckRadioButton(kPhi, kTheta, kPhi);
    if (m_projector != nullptr) {
        m_phi = m_projector->GetStateSpaceControl(0);
        // PHI is the axis checked at the start, so its values are shown here; those of THETA wait
        // for a click on its radio button.
        if (m_phi != nullptr) {
            ShowAxis(kPhi);
        }
        m_theta = m_projector->GetStateSpaceControl(1);
    }
    return TRUE;
}

// Takes the id of a radio button, not an axis number; an id other than the two selects no
// controller.
void CDialogStateSpacePage::ShowAxis(int radio) {
    const IStateSpaceControl* controller = radio == kPhi ? m_phi : radio == kTheta ? m_theta : nullptr;
    if (controller == nullptr) {
        return;
    }
    for (int id = kFirstStateSpaceEdit; id <= kLastStateSpaceEdit; ++id) {
        Calibration::SetItemText(*this, id, StateSpaceText(id, controller->GetValue(StateSpaceIndex(id))));
    }
}

LRESULT CDialogStateSpacePage::OnCommand(WORD id, WORD code, HWND control) {
    if ((id == kPhi || id == kTheta) && code == BN_CLICKED) {
        ShowAxis(id);
        return 0;
    }
    if (id != kSaveStateSpace || code != BN_CLICKED) {
        return CDevicePage::OnCommand(id, code, control);
    }
    const bool phi = IsDlgButtonChecked(kPhi) == BST_CHECKED;
    IStateSpaceControl* controller = phi ? m_phi : m_theta;
    std::array<WCHAR, System::User::kPathCapacity> path{};
    // The controller is tested first, so no file dialog opens for an axis that has none.
    if (controller != nullptr &&
        System::User::SaveFileDialog(phi ? u"Save state space PHI" : u"Save state space THETA",
                                     path.data())) {
        controller->Save(path.data());
    }
    return 0;
}

} // namespace Quorix::Device::Projector::Properties

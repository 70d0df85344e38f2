#include "geometry/system/user/FileDialogs.h"
#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/calibration/DialogNumbers.h"
#include "projector/dialogs/device/TablePages.h"

namespace Quorix::Device::Projector::Properties {
namespace {

constexpr int kPhi = 1011;
constexpr int kTheta = 1012;
constexpr int kSave = 1031;
constexpr int kExp = 1120;
// The controller's value index shown by edits 1101 to 1120 (A00 A01 A02 A10 A11 A12 A20 A21 A22 B0 B1
// B2 G0 G1 G2 C0 C1 C2 K Exp).
constexpr std::array<LONG, 20> kValueIndexes = {0,  2, 4,  1,  3,  5,  6,  7,  8,  10,
                                                11, 9, 12, 13, 14, 15, 16, 17, 18, 19};

} // namespace

CDialogStateSpacePage::~CDialogStateSpacePage() {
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
        if (m_phi != nullptr) {
            ShowAxis(kPhi);
        }
        m_theta = m_projector->GetStateSpaceControl(1);
    }
    return TRUE;
}

void CDialogStateSpacePage::ShowAxis(int radio) {
    const IStateSpaceControl* controller = radio == kPhi ? m_phi : radio == kTheta ? m_theta : nullptr;
    if (controller == nullptr) {
        return;
    }
    int id = 1101;
    for (const LONG index : kValueIndexes) {
        const char* format = id == kExp ? "%.0f" : "%.8f";
        Calibration::SetItemText(*this, id++, Calibration::Formatted(format, controller->GetValue(index)));
    }
}

LRESULT CDialogStateSpacePage::OnCommand(WORD id, WORD code, HWND control) {
    if ((id == kPhi || id == kTheta) && code == BN_CLICKED) {
        ShowAxis(id);
        return 0;
    }
    if (id != kSave || code != BN_CLICKED) {
        return CDevicePage::OnCommand(id, code, control);
    }
    const bool phi = IsDlgButtonChecked(kPhi) == BST_CHECKED;
    IStateSpaceControl* controller = phi ? m_phi : m_theta;
    std::array<WCHAR, System::User::kPathCapacity> path{};
    if (controller != nullptr &&
        System::User::SaveFileDialog(phi ? u"Save state space PHI" : u"Save state space THETA",
                                     path.data())) {
        controller->Save(path.data());
    }
    return 0;
}

} // namespace Quorix::Device::Projector::Properties

// The calibration object dialog (template 149): the object's targets in a list, worked on in a copy.
// Delete removes the selected target, Insert asks for one in the point dialog (146), "OK" writes the
// copy's targets back, cancel leaves the object as it was. While the point dialog runs, which is
// owned by this dialog's owner, this dialog is disabled.
#pragma once

#include "geometry/system/user/CDialog.h"
#include "projector/calibration/IObject3D.h"
#include "projector/dialogs/calibration/DialogItems.h"

namespace Quorix::Device::Projector::Calibration {

class CDialogObjectProperties : public System::User::CDialog {
public:
    explicit CDialogObjectProperties(IObject3D* object) : m_object(object) {}
    ~CDialogObjectProperties() override;
    CDialogObjectProperties(const CDialogObjectProperties&) = delete;
    CDialogObjectProperties& operator=(const CDialogObjectProperties&) = delete;

    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT OnNotify(WPARAM id, NMHDR* header) override;
    BOOL OnInitDialog(HWND focus) override;

private:
    void releaseCopy();
    void insertTarget();

    IObject3D* m_object;
    IObject3D* m_copy = nullptr;
    TargetList m_list;
};

} // namespace Quorix::Device::Projector::Calibration

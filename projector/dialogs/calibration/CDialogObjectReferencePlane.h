// The reference-plane dialog (template 334): origin, normal and size of a calibration object's
// plane, each a group of three edits shown as "%.1lf". "OK" stores the groups whose texts were
// changed (a group left alone counts as accepted) and closes when the object took them all.
#pragma once

#include "geometry/system/user/CDialog.h"
#include "projector/calibration/IObject3D.h"
#include "projector/dialogs/calibration/DialogRules.h"

#include <array>

namespace Quorix::Device::Projector::Calibration {

class CDialogObjectReferencePlane : public System::User::CDialog {
public:
    explicit CDialogObjectReferencePlane(IObject3D* object) : m_object(object) {}

    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    BOOL OnInitDialog(HWND focus) override;

private:
    ShownGroup::Texts groupTexts(unsigned group);
    void store();

    IObject3D* m_object;
    std::array<ShownGroup, 3> m_groups;
};

} // namespace Quorix::Device::Projector::Calibration

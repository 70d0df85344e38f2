// The point dialog (template 146): name and X, Y, Z of one target. It starts with the selected row
// of the object dialog's list ("Test" and 0.000 without one); a coordinate is shown as "%.3lf" when
// the focus leaves it; "OK" adds or moves the target of that name and shows it in the list.
#pragma once

#include "geometry/system/user/CDialog.h"
#include "projector/calibration/IObject3D.h"
#include "projector/dialogs/calibration/DialogItems.h"

#include <string>

namespace Quorix::Device::Projector::Calibration {

class CDialogObjectModify : public System::User::CDialog {
public:
    CDialogObjectModify(IObject3D* object, TargetList* list, std::u16string caption)
        : m_object(object), m_list(list), m_caption(std::move(caption)) {}

    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    BOOL OnInitDialog(HWND focus) override;

private:
    void store();

    IObject3D* m_object;
    TargetList* m_list;
    std::u16string m_caption;
};

} // namespace Quorix::Device::Projector::Calibration

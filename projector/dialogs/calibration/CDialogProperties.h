// The calibration results dialog (template 147): the fitted rotation, translation, the projector's
// position and the residuals; "File export" writes the results file. In edit mode the translation
// can be typed; the position follows when the focus leaves an edit, and "OK" stores a translation
// that was changed.
#pragma once

#include "geometry/system/user/CDialog.h"
#include "projector/calibration/ICalibration.h"
#include "projector/dialogs/calibration/DialogRules.h"

namespace Quorix::Device::Projector::Calibration {

class CDialogProperties : public System::User::CDialog {
public:
    CDialogProperties(ICalibration* calibration, BOOL editTranslation)
        : m_calibration(calibration), m_edit(editTranslation != FALSE) {}

    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    BOOL OnInitDialog(HWND focus) override;

private:
    ShownGroup::Texts translationTexts();
    void showPosition(const Geometry::CVector3D& translation);
    void exportFile();

    ICalibration* m_calibration;
    bool m_edit;
    ShownGroup m_translation;
};

} // namespace Quorix::Device::Projector::Calibration

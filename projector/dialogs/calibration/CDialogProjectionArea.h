// The projection-area dialog (template 332): minimum and maximum of phi, theta and depth on six
// trackbars that limit each other; "OK" hands the area to the calibration.
#pragma once

#include "geometry/system/user/CDialog.h"
#include "projector/calibration/ICalibration.h"

#include <string>

namespace Quorix::Device::Projector::Calibration {

class CDialogProjectionArea : public System::User::CDialog {
public:
    explicit CDialogProjectionArea(ICalibration* calibration) : m_calibration(calibration) {}

    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT OnHScroll(WORD code, WORD position, HWND scrollBar) override;
    BOOL OnInitDialog(HWND focus) override;

private:
    int position(int id);
    void store();

    ICalibration* m_calibration;
    std::u16string m_depthCaption;
};

} // namespace Quorix::Device::Projector::Calibration

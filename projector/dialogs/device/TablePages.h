// Pages two to four of the properties sheet: the device's linearization tables, geometric correction
// and state-space controllers as read from it, each savable as a file. They change nothing in the
// device; each releases the record copies it holds when it goes away.
#pragma once

#include "platform/win32/WinGdi.h"
#include "projector/dialogs/device/CDevicePage.h"
#include "projector/records/IGeoCorrection.h"
#include "projector/records/ILinearizationTable.h"
#include "projector/records/IStateSpaceControl.h"

#include <array>

namespace Quorix::Device::Projector::Properties {

// 327: both tables drawn as curves, with their dates and slopes.
class CDialogLinearizationPage : public CDevicePage<327> {
public:
    using CDevicePage::CDevicePage;
    ~CDialogLinearizationPage() override;
    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    BOOL OnInitDialog(HWND focus) override;

private:
    void showAxis(int axis);

    std::array<ILinearizationTable*, 2> m_tables{}; // Phi, Theta
    std::array<HBITMAP, 2> m_drawings{};
};

// 328: the four coefficients of the geometric correction.
class CDialogGeoCorrectionPage : public CDevicePage<328> {
public:
    using CDevicePage::CDevicePage;
    ~CDialogGeoCorrectionPage() override;
    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    BOOL OnInitDialog(HWND focus) override;

private:
    IGeoCorrection* m_correction = nullptr;
};

// 329: the twenty coefficients of the Phi or the Theta controller, chosen by the radio buttons.
class CDialogStateSpacePage : public CDevicePage<329> {
public:
    using CDevicePage::CDevicePage;
    ~CDialogStateSpacePage() override;
    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    BOOL OnInitDialog(HWND focus) override;
    // 1011 shows the Phi controller, 1012 the Theta controller; a missing one leaves the fields.
    void ShowAxis(int radio);

private:
    IStateSpaceControl* m_phi = nullptr;
    IStateSpaceControl* m_theta = nullptr;
};

} // namespace Quorix::Device::Projector::Properties

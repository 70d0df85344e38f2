// The configuration dialog (template 104): bus address, baud rate, intensity, remote-control and
// target-tracking settings of one opened projector, stored with "OK"; "Update" uploads firmware.
#pragma once

#include "geometry/system/user/CDialog.h"
#include "projector/device/IProjector.h"

namespace Quorix::Device::Projector {

class CDialogConfiguration : public System::User::CDialog {
public:
    // The projector is borrowed and may be null.
    explicit CDialogConfiguration(IProjector* projector) : m_projector(projector) {}
    ~CDialogConfiguration() override;

    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    BOOL OnInitDialog(HWND focus) override;

private:
    DWORD maximumIntensity() const;
    void store();
    void updateFirmware();
    void showVersion();

    IProjector* m_projector;
    IInfo* m_info = nullptr;
    IParameter* m_parameter = nullptr;
};

} // namespace Quorix::Device::Projector

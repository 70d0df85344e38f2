// Page 322 of the properties sheet: every field of the sheet's parameter-set copy. Save writes the
// copy to a file; in edit mode Load, Default and apply change the copy. The device changes only when
// the sheet's builder stores the copy after OK.
#pragma once

#include "projector/dialogs/device/CDevicePage.h"
#include "projector/records/IParameter.h"

namespace Quorix::Device::Projector::Properties {

class CDialogParameterPage : public CDevicePage<322> {
public:
    // The projector and the copy are borrowed (either may be null); edit mode is for tests only: the
    // properties sheet builds the page in view mode.
    CDialogParameterPage(HINSTANCE instance, LANGID language, IProjector* projector, IParameter* parameter,
                         bool edit = false)
        : CDevicePage(instance, language, projector), m_parameter(parameter), m_edit(edit) {}

    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT OnNotify(WPARAM id, NMHDR* header) override;
    BOOL OnInitDialog(HWND focus) override;
    void UpdateControls();

private:
    void leaveField(int id);
    void apply();

    IParameter* m_parameter;
    bool m_edit;
    WORD m_firmware = 212;
    DWORD m_maximum = 0x444444;
    LONG m_startIntensity = 0;
    LONG m_startOffsetPhi = 0;
    LONG m_startOffsetTheta = 0;
    LONG m_startLimit = 0;
};

} // namespace Quorix::Device::Projector::Properties

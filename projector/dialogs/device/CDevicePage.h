// A page of the device sheets: its template in the caller's language and the projector it shows
// (borrowed). The pages have their base's behaviour so far.
#pragma once

#include "geometry/system/user/CPropertyPage.h"
#include "projector/device/IProjector.h"

namespace Quorix::Device::Projector {

template <WORD TemplateId> class CDevicePage : public System::User::CPropertyPage {
public:
    CDevicePage(HINSTANCE instance, LANGID language, IProjector* projector)
        : CPropertyPage(instance, TemplateId, language), m_projector(projector) {}

protected:
    IProjector* m_projector;
};

namespace Status {
using CDialogInfoPage = CDevicePage<320>;
using CDialogRemotePage = CDevicePage<321>;
using CDialogTrackingPage = CDevicePage<323>;
using CDialogProjectionPage = CDevicePage<324>;
using CDialogMainboardPage = CDevicePage<325>;
using CDialogChecksumPage = CDevicePage<326>;
} // namespace Status

namespace Properties {
using CDialogLinearizationPage = CDevicePage<327>;
using CDialogGeoCorrectionPage = CDevicePage<328>;
using CDialogStateSpacePage = CDevicePage<329>;

// Shows and edits the sheet's parameter-set copy (owned by the sheet's builder).
class CDialogParameterPage : public CDevicePage<322> {
public:
    CDialogParameterPage(HINSTANCE instance, LANGID language, IProjector* projector, IParameter* parameter)
        : CDevicePage(instance, language, projector), m_parameter(parameter) {}

protected:
    IParameter* m_parameter;
};
} // namespace Properties

} // namespace Quorix::Device::Projector

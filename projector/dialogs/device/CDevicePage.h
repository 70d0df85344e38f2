// A page of the device properties sheet: its template in the caller's language and the projector it
// shows (borrowed).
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

} // namespace Quorix::Device::Projector

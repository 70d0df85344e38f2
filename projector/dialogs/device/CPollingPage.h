// The base of the status pages: a page that reads the device on timer 0x1234 while it is the
// active page. The timer starts when the page becomes active (unless one runs) and stops when the
// page is left or the sheet is cancelled. Pages never veto a notification.
#pragma once

#include "geometry/system/user/CPropertyPage.h"
#include "projector/device/IProjector.h"

namespace Quorix::Device::Projector::Status {

class CPollingPage : public System::User::CPropertyPage {
public:
    static constexpr UINT_PTR kTimerId = 0x1234;

    // The projector is borrowed.
    CPollingPage(HINSTANCE instance, WORD templateId, LANGID language, IProjector* projector, UINT periodMs)
        : CPropertyPage(instance, templateId, language), m_projector(projector), m_periodMs(periodMs) {}

    LRESULT OnNotify(WPARAM id, NMHDR* header) override;

protected:
    // Before the timer starts, on becoming active.
    virtual void OnActivating() {}
    // After the timer was killed, on leaving or cancel.
    virtual void OnLeft() {}

    IProjector* m_projector;
    UINT_PTR m_timer = 0; // 0 while none runs

private:
    UINT m_periodMs;
};

} // namespace Quorix::Device::Projector::Status

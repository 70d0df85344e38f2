// The open dialog (template 134): scans a range of bus addresses once every 300 ms, lists each
// projector that answers, and writes the chosen one, or all of them, into the caller's records.
#pragma once

#include "geometry/system/user/CDialog.h"
#include "projector/control/DeviceRecord.h"
#include "projector/control/IProjectorControl.h"

#include <string>
#include <vector>

namespace Quorix::Device::Projector {

class CDialogOpen : public System::User::CDialog {
public:
    // Everything is borrowed; records may be null.
    CDialogOpen(IProjectorControl* control, Port::IPort* port, DeviceRecord* records, DWORD capacity)
        : m_control(control), m_port(port), m_records(records), m_capacity(capacity) {}

    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    void OnTimer(WPARAM id, LPARAM lParam) override;
    LRESULT OnHScroll(WORD code, WORD position, HWND scrollBar) override;
    BOOL OnInitDialog(HWND focus) override;

private:
    int position(int id);
    void probe(BYTE address);
    void finish();
    void choose();
    void end(INT_PTR result);

    IProjectorControl* m_control;
    Port::IPort* m_port;
    DeviceRecord* m_records;
    DWORD m_capacity;
    unsigned m_current = 0;
    bool m_scanning = false;
    std::u16string m_firstLabel;
    std::u16string m_lastLabel;
    std::u16string m_progressFormat;
    std::vector<std::u16string> m_serials; // of the list's entries, in order
};

} // namespace Quorix::Device::Projector

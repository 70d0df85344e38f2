#include "projector_apps/jorrin/OVKSTProjector.h"

#include "platform/hostlink/ReportPackets.h"
#include "platform/win32/LocalTime.h"

#include <ctime>

namespace Jorrin {

CString LocalTimeText() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::tm calendar{};
    calendar.tm_year = now.wYear - 1900;
    calendar.tm_mon = now.wMonth - 1;
    calendar.tm_mday = now.wDay;
    calendar.tm_hour = now.wHour;
    calendar.tm_min = now.wMinute;
    calendar.tm_sec = now.wSecond;
    calendar.tm_wday = now.wDayOfWeek;
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%c", &calendar);
    return CString(std::string(text, length));
}

} // namespace Jorrin

OVKSTProjector::OVKSTProjector() : OVInstBase(1, 1) {
    SetSettingsFileName("OV_KST_Settings.bin");
    m_instIndex = 0;
}

bool OVKSTProjector::SendTransform() {
    OVIPNetworkElementList list;
    auto* element = new OVIPNetworkElement;
    element->transform = m_transform;
    list.elements.Add(element);
    return m_quickSock.SendPacket(list) != 0;
}

bool OVKSTProjector::SendReport(const CString& title, const CString& text, const CStringArray& lines) {
    if (!IsConnectedToOV()) {
        return false;
    }
    OVIPInstReportItem report;
    CString time = "(";
    time += Jorrin::LocalTimeText().str();
    time += ")";
    report.title.Format("%s %s", title.GetString(), time.GetString());
    report.text = text;
    for (const CString& line : lines) {
        report.lines.Add(line);
    }
    return m_quickSock.SendPacket(report) != 0;
}

bool OVKSTProjector::SendAlignmentFrame(const CString& name) {
    if (m_transform.IsIdentity()) {
        return false;
    }
    OVIPGeomFrame frame;
    frame.name = name.IsEmpty() ? CString("KSTAlignment") : name;
    frame.frame = m_transform;
    frame.frame.M[0][3] -= (m_instIndex + 1) * m_frameSpacing;
    CString note;
    note.Format("info updated %s", Jorrin::LocalTimeText().GetString());
    frame.notes.Add(note);
    return m_quickSock.SendPacket(frame) != 0;
}

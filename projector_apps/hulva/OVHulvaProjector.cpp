/*
 * Keeps the instrument's persistent settings and links the host's packets to the application
 * object. A projection packet is scanned item by item before anything is projected, and ends
 * either in ProjectHostPattern or in ProjectionOff. In the other direction, the stored projector
 * transform and the text reports are each wrapped in a packet and sent through m_quickSock.
 * Serialize continues the base record, so the order of its steps is the layout of the settings
 * file.
 */
#include "projector_apps/hulva/OVHulvaProjector.h"

#include "platform/hostlink/PacketFields.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/mfc/CArchive.h"
#include "platform/rudave/Delay.h"
#include "platform/win32/LocalTime.h"
#include "projector_apps/hulva/HulvaApp.h"
#include "projector_apps/hulva/HulvaDlg.h"

// The host-link base has no class record of its own.
IMPLEMENT_DYNCREATE(OVHulvaProjector, CObject)

OVHulvaProjector::OVHulvaProjector() : OVInstBase(1, 1), ProjectorAddress(new IPAddressField()) {
    SetSettingsFileName("OV_AG_Settings.bin");
    SetProgramName("Hulva");
}

OVHulvaProjector::~OVHulvaProjector() {
    delete ProjectorAddress;
}

void OVHulvaProjector::Serialize(CArchive& ar) {
    OVInstBase::Serialize(ar);
    // Serialize serves both loading and storing, so NewPart passes through a DWORD local and is
    // copied back afterwards; when storing, the copy changes nothing.
    DWORD newPart = static_cast<DWORD>(NewPart);
    tvx::hostlink::SerializeRecord(ar, AutoAlignFile, PartName, newPart);
    NewPart = static_cast<int>(newPart);
    ProjectorAddress->Serialize(ar);
    ProjectorTransform.Serialize(ar);
}

int OVHulvaProjector::OnOVIPSignOn(OVIPSignOn& packet) {
    m_signOnId = packet.id;
    m_instIndex = packet.index;
    SignedOn = 1;
    return 1;
}

int OVHulvaProjector::OnOVIPProjector(OVIPProjector& packet) {
    HulvaApp* app = GetHulvaApp();
    bool points = false;
    for (CObject* item : packet.items) {
        // One foreign item turns the projection off for the whole packet, even if plies with
        // points came before it, which is why projecting waits until the loop has ended.
        if (dynamic_cast<ProjectorCommandItem*>(item) == nullptr) {
            app->ProjectionOff();
            return 1;
        }
        if (const auto* ply = dynamic_cast<const ProjectorPoints*>(item);
            ply != nullptr && ply->points.GetSize() > 0) {
            points = true;
        }
    }
    if (points) {
        app->ProjectHostPattern(packet);
    } else {
        app->ProjectionOff();
    }
    return 1;
}

int OVHulvaProjector::OnNonStandardPacket(CObject& packet) {
    return packet.IsKindOf(RUNTIME_CLASS(OVIPNetworkElementList)) ? 1 : 0;
}

bool OVHulvaProjector::SendProjectorTransform() {
    try {
        OVIPNetworkElementList list;
        auto* element = new OVIPNetworkElement();
        element->transform = ProjectorTransform;
        list.elements.Add(element);
        const bool sent = m_quickSock.SendPacket(list) != 0;
        Delay(1.0, 1);
        list.elements.DeleteAll();
        return sent;
    } catch (...) {
        return false;
    }
}

int OVHulvaProjector::SendReport(const CString& title, const CString& subtitle, const CStringArray& lines) {
    const std::string when = tvx::LocalTimeText("(%c)");
    OVIPInstReportItem item;
    item.title.Format("%s %s", title.GetString(), when.c_str());
    // The cut comes after the time was appended, so a long title loses its time first: with 120
    // characters of title, only the space and the first 6 characters of the time remain.
    if (item.title.GetLength() > 127) {
        item.title = item.title.Left(127);
    }
    // The subtitle is passed as an argument, not as the format, so a percent sign in it stays
    // plain text.
    item.text.Format("%s", subtitle.GetString());
    for (const CString& line : lines) {
        item.lines.Add(line);
    }
    return m_quickSock.SendPacket(item);
}

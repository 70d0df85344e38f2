/*
 * Turns host packets into device-layer calls, and the instrument's state into packets for the
 * host. Sign-on stores the index and frame spacing that SendAlignmentFrame later needs for its
 * offset; until then the index is 0 and the spacing is the default or the loaded one. Projection
 * and calibration packets act through m_device: without it a projection packet is accepted and
 * dropped, while a calibration is answered with 3. Serialize carries the paths, pose, settings
 * word, filter and spacing from one run to the next.
 */
#include "projector_apps/jorrin/OVKSTProjector.h"

#include "platform/hostlink/ReportPackets.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/CArchive.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/LocalTime.h"
#include "projector_apps/jorrin/DOVConnection.h"
#include "projector_apps/jorrin/JorrinIds.h"
#include "projector_apps/jorrin/Projector.h"

#include <algorithm>

// The host-link base has no class record of its own.
IMPLEMENT_SERIAL(OVKSTProjector, CObject, 0)

namespace Jorrin {} // namespace Jorrin

OVKSTProjector::OVKSTProjector() : OVInstBase(1, 1) {
    SetSettingsFileName("OV_KST_Settings.bin");
    SetProgramName("Jorrin");
    m_instIndex = 0;
    m_signedOn = 0;
}

void OVKSTProjector::Serialize(CArchive& ar) {
    OVInstBase::Serialize(ar);
    // The filter lives in the device layer; without one its record is written with the defaults
    // and read past.
    Filters standIn;
    Filters& filters = m_device != nullptr ? *m_device->m_filters : standIn;
    if (ar.IsStoring()) {
        // The fields go out in the order the reading half takes them. A new field belongs after
        // the spacing, with this byte, the limit of 3 below and a matching version test raised
        // together.
        ar << static_cast<BYTE>(3) << m_alignmentPath << m_projectionPath;
        m_transform.Serialize(ar);
        ar << m_settingsWord;
        filters.Serialize(ar);
        ar << m_frameSpacing;
        return;
    }
    BYTE version = 0;
    ar >> version >> m_alignmentPath >> m_projectionPath;
    version = std::min<BYTE>(version, 3);
    m_transform.Serialize(ar);
    // Each later field is read only when the record has it. A version 1 record ends with the
    // settings word, so filter and spacing keep the values they had before.
    if (version >= 1) {
        ar >> m_settingsWord;
    }
    if (version >= 2) {
        filters.Serialize(ar);
    }
    if (version >= 3) {
        ar >> m_frameSpacing;
    }
}

int OVKSTProjector::PopLogonDialog() {
    DOVConnection dialog(m_chosen.host, m_chosen.name, m_chosen.index);
    DlgFontCode::PreModalWithFont(dialog, IDD_OV_CONNECTION, TVXLang.dialogFontSize, TVXLang.dialogFontFace,
                                  AfxGetResourceHandle());
    if (dialog.DoModal() != IDOK) {
        return 0;
    }
    // Reached only after OK, so a cancelled dialog leaves the earlier choice of host, name and
    // index.
    m_chosen.host = dialog.m_host;
    m_chosen.name = dialog.m_instrumentName;
    m_chosen.index = dialog.m_index;
    return 1;
}

int OVKSTProjector::OnOVIPSignOn(OVIPSignOn& packet) {
    m_signOnId = packet.id;
    m_instIndex = packet.index;
    m_frameSpacing = packet.value;
    m_instrumentName.Format("OV Instrument %s::%d", packet.collection.GetString(),
                            static_cast<int>(packet.index));
    m_signedOn = 1;
    return 1;
}

// A single item that is no command spoils the whole packet, and a packet without any point, or
// with no items, stops the projector too. Two point items, one empty and one with four points, are
// enough to project.
int OVKSTProjector::OnOVIPProjector(OVIPProjector& packet) {
    bool points = false;
    bool commands = true;
    for (CObject* item : packet.items) {
        if (dynamic_cast<ProjectorCommandItem*>(item) == nullptr) {
            commands = false;
        } else if (const auto* ply = dynamic_cast<const ProjectorPoints*>(item);
                   ply != nullptr && ply->points.GetSize() > 0) {
            points = true;
        }
    }
    if (m_device == nullptr) {
        return 1;
    }
    if (commands && points) {
        m_device->ProjectRequest(packet);
    } else {
        m_device->Stop();
    }
    return 1;
}

int OVKSTProjector::OnOVIPProjectorCAL(OVIPProjectorCAL& packet) {
    // The tests run left to right, so ManualAlign is called only with at least one tool and a
    // device; in any other case the answer is 3.
    const bool aligned = packet.tools.GetSize() > 0 && m_device != nullptr && m_device->ManualAlign(packet);
    ProcessCompleted(aligned ? 2 : 3);
    return 1;
}

int OVKSTProjector::OnNonStandardPacket(CObject& packet) {
    return packet.IsKindOf(RUNTIME_CLASS(OVIPNetworkElementList)) ? 1 : 0;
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
    time += tvx::LocalTimeText("%c");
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
    // The shift is made on the packet's frame, so m_transform keeps the true pose. With a spacing
    // of 50, index 0 is moved by -50 and index 2 by -150, which keeps the frames of different
    // instruments apart.
    frame.frame.M[0][3] -= (m_instIndex + 1) * m_frameSpacing;
    CString note;
    note.Format("info updated %s", tvx::LocalTimeText("%c").c_str());
    frame.notes.Add(note);
    return m_quickSock.SendPacket(frame) != 0;
}

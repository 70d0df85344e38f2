/*
 * Stands between the scanner bridge and the host: poses, measurements and cloud points become
 * packets on one socket, m_quickSock, and the OnOVIP handlers take what the host sends. Logon
 * comes first, as it opens that socket and then connects the scanner. The names live twice, in the
 * dialog and in the fields. Measurements and cloud blocks copy the dialog's texts into the fields
 * when there is a dialog and then send the fields, so without one the last known names go out.
 * Serialize keeps those fields between runs.
 */
#include "scanner/instrument/OVLusko.h"

#include "platform/hostlink/LinkPackets.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/CArchive.h"
#include "platform/rudave/DialogSupport.h"
#include "platform/rudave/RegistryString.h"
#include "platform/rudave/StopNow.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/Clock.h"
#include "scanner/instrument/DOVLogon.h"
#include "scanner/instrument/ILuskoApp.h"
#include "scanner/instrument/ILuskoDialog.h"
#include "scanner/instrument/LuskoResources.h"
#include "scanner/instrument/LuskoUnits.h"
#include "scanner/instrument/ProbeFrame.h"

#include <optional>

IMPLEMENT_SERIAL(OVLusko, CObject, 0)

OVLusko::OVLusko()
    : OVInstBase(1, 1), m_pCloudLock(std::make_unique<CriticalSectionWrapper>()),
      m_pCloud(std::make_unique<OVIPCloud>()) {
    SetSettingsFileName("CreaformVXSettings.bin");
    m_cloudBlockSize = 10000;
    m_lengthScale = tvx::lusko::kInchesPerMm;
    // Starting values, which Serialize replaces when it loads an archive. Collection and group get
    // none here, and the block size and the probe offset are not part of this class's record.
    m_targetName = TVXLang.Translate("P1");
    m_cloudName = TVXLang.Translate("MetraCloud");
    m_stlPath = TVXLang.Translate("c:\\Orvalis Data\\STL\\MetraMesh");
    m_sendCloud = true;
    m_exportSTL = true;
    m_probeOffset = 0.0;
}

OVLusko::~OVLusko() {
    m_pCloudLock.reset();
    m_pCloud->ClearCB();
}

void OVLusko::Serialize(CArchive& ar) {
    OVInstBase::Serialize(ar);
    if (ar.IsStoring()) {
        // The reading branch takes the fields in this same order and nothing in the record names
        // them, so a change here needs its counterpart there.
        ar << BYTE{0} << m_collectionName << m_groupName << m_targetName << m_cloudName << m_stlPath;
        ar << BYTE{m_sendCloud ? BYTE{1} : BYTE{0}} << BYTE{m_exportSTL ? BYTE{1} : BYTE{0}};
        return;
    }
    BYTE version = 0; // read, not checked
    BYTE sendCloud = 0;
    BYTE exportStl = 0;
    // The names are read straight into the members but the flags go through locals, so an archive
    // that ends early can leave some names replaced and both flags as they were.
    ar >> version >> m_collectionName >> m_groupName >> m_targetName >> m_cloudName >> m_stlPath;
    ar >> sendCloud >> exportStl;
    m_sendCloud = sendCloud != 0;
    m_exportSTL = exportStl != 0;
}

int OVLusko::PopLogonDialog() {
    DOVLogon dialog;
    dialog.m_host = m_chosen.host;
    dialog.m_instrumentName = m_chosen.name;
    dialog.m_index = m_chosen.index;
    DlgFontCode::PreModalWithFont(dialog, IDD_OVLOGON, TVXLang.dialogFontSize, TVXLang.dialogFontFace,
                                  AfxGetResourceHandle());
    if (dialog.DoModal() != IDOK) {
        return 0;
    }
    // The choice is taken over only on OK; a cancelled dialog leaves the earlier one in place.
    m_chosen.host = dialog.m_host;
    m_chosen.name = dialog.m_instrumentName;
    m_chosen.index = dialog.m_index;
    return 1;
}

int OVLusko::Logon() {
    const CString tryAgain = TVXLang.Translate("Could not connect to Orvalis.  Try Again?");
    while (true) {
        // With a command-line choice the dialog is not shown and a Yes below retries the same
        // host. Otherwise each retry opens the dialog again, filled with the last choice.
        if (m_commandLine.named) {
            m_chosen.host = m_commandLine.host;
            m_chosen.index = m_commandLine.index;
        } else if (PopLogonDialog() == 0) {
            PostQuitMessage(0);
            return 0;
        }
        if (ConnectToOV()) {
            break;
        }
        if (AfxMessageBox(tryAgain, MB_YESNO | MB_ICONERROR) != IDYES) {
            PostQuitMessage(0);
            return 0;
        }
    }
    if (ActivateInstQuickSock() == 0) {
        AfxMessageBox(TVXLang.Translate("Could not connect socket to Orvalis."), MB_OK);
        PostQuitMessage(0);
        return 0;
    }
    ILuskoApp* app = LuskoApp();
    // A missing application object counts as a failed scanner connection. Unlike the exits above,
    // this one posts no quit message itself. The host hears that the interface is ready only after
    // this step.
    if (app == nullptr || !app->ConnectToHdw()) {
        return 0;
    }
    SignalInterfaceReady();
    return 1;
}

void OVLusko::sendNavigation(int step) {
    OVIPInspectionNavigation navigation;
    navigation.step = step;
    m_quickSock.SendPacket(navigation);
}

void OVLusko::SendNavigationNextToOV() {
    sendNavigation(2);
}

void OVLusko::SendNavigationPreviousToOV() {
    sendNavigation(1);
}

void OVLusko::SendNavigationStopToOV() {
    sendNavigation(0);
}

bool OVLusko::FrameUpdateToOV(const Vector& position, const Vector& direction) {
    if (!IsConnectedToOV()) {
        return false;
    }
    OVIPGeomFrame frame;
    if (!tvx::lusko::ProbeFrame(position, direction, m_lengthScale, frame.frame)) {
        return false;
    }
    frame.firstFlag = 1;
    frame.secondFlag = 1;
    frame.firstOffset = m_probeOffset;
    frame.secondOffset = m_probeOffset;
    try {
        // The result is not looked at, so true from this method means that a frame was built and
        // handed over, not that it arrived.
        m_quickSock.SendPacket(frame);
    } catch (...) { // a failed frame only waits for the next move
    }
    return true;
}

bool OVLusko::MeasurementToOV(const Vector& position, const Vector& direction, const CStringArray& notes) {
    ILuskoDialog* dialog = LuskoDialog();
    if (dialog != nullptr) {
        m_collectionName = dialog->GetCollectionName();
        m_groupName = dialog->GetGroupName();
        m_targetName = dialog->GetTargetName();
    }
    OVIPMeasurement measurement;
    measurement.collection = m_collectionName;
    measurement.group = m_groupName;
    measurement.target = m_targetName;
    measurement.firstOffset = m_probeOffset;
    measurement.secondOffset = m_probeOffset;
    auto point = std::make_unique<OVIPMeasDataXYZ>();
    point->position = position;
    point->position.Scale(m_lengthScale);
    point->SetProbingDirection(direction);
    // The list takes a raw pointer, so the unique_ptr lets go of the point here; ClearMeasData
    // runs before the result is tested, so both outcomes pass through it.
    measurement.data.Add(point.release());
    for (std::size_t i = 0; i < notes.GetSize(); ++i) {
        measurement.notes.Add(notes[i]);
    }
    const int sent = m_quickSock.SendPacket(measurement);
    measurement.ClearMeasData();
    if (sent == 0) {
        return false;
    }
    // Stepped only after the send: a measurement sent as "P1" leaves "P2" for the next one, while
    // a failed send has already returned and keeps "P1" for the repeat.
    m_targetName = StringHelper::IncrementName(m_targetName);
    if (dialog != nullptr) {
        dialog->SetTargetName(m_targetName);
    }
    return true;
}

void OVLusko::AddScannerCloudPtAndCheckForSend(OVIPCloudBlockPt& point, bool& sent) {
    sent = false;
    // Held through the send as well, so adding the last point, sending the block and emptying it
    // are one step for callers of this method.
    const CriticalSectionLock lock(m_pCloudLock.get());
    m_pCloud->AddPoint(point);
    if (m_pCloud->GetPointCount() >= static_cast<unsigned>(m_cloudBlockSize)) {
        SendCloudToOV();
        sent = true;
    }
}

int OVLusko::SendCloudToOV() {
    if (ILuskoDialog* dialog = LuskoDialog()) {
        m_collectionName = dialog->GetCollectionName();
        m_cloudName = dialog->GetCloudName();
    }
    m_pCloud->collection = m_collectionName;
    m_pCloud->cloudName = m_cloudName;
    const int result = m_quickSock.SendPacket(*m_pCloud);
    // Emptied whatever the result, so the next block starts at no points and the same object is
    // filled again.
    m_pCloud->ClearCB();
    return result;
}

int OVLusko::GetVXElementsUnits() {
    CString text;
    const bool read = GetRegistryString("Software\\Creaform\\VXelements\\Options", "LengthUnit", text);
    return tvx::lusko::HostUnitCode(read ? std::optional<CString>(text) : std::nullopt);
}

bool OVLusko::ImportFileOV(CString path) {
    OVIPImportFile import;
    import.path = path;
    import.unit = GetVXElementsUnits();
    import.firstFlag = 0;
    import.secondFlag = 1;
    m_quickSock.SendPacket(import);
    return true;
}

CString OVLusko::StlPathWithExtension(const CString& path) {
    // Only the end counts: a ".stl" inside a folder name must not make a later ".stl" look
    // doubled, and a path read back from the settings must not grow by one extension a run.
    const std::string& text = path.str();
    // The length is tested first because size() - 4 would wrap around for a shorter text.
    if (text.size() >= 4 && text.compare(text.size() - 4, 4, ".stl") == 0) {
        return path;
    }
    return path + ".stl";
}

int OVLusko::OnOVIPSignOn(OVIPSignOn& packet) {
    m_instIndex = packet.index;
    m_signOnCollection = packet.collection;
    m_signOnInstrument = packet.instrumentName;
    if (ILuskoDialog* dialog = LuskoDialog()) {
        dialog->DisplayInstColNameIdx(packet.instrumentName);
    }
    return 1;
}

int OVLusko::OnOVIPGroupTarget(OVIPGroupTarget& packet) {
    ILuskoDialog* dialog = LuskoDialog();
    // Without a dialog the request is turned down and the fields stay; otherwise both copies are
    // set together.
    if (dialog == nullptr) {
        return 0;
    }
    dialog->SetCollectionName(packet.collection);
    dialog->SetGroupName(packet.group);
    dialog->SetTargetName(packet.target);
    m_collectionName = packet.collection;
    m_groupName = packet.group;
    m_targetName = packet.target;
    return 1;
}

int OVLusko::OnOVIPScanPerimeter(OVIPScanPerimeter&) {
    // Answers at once with code 3; no scan is started here.
    ProcessCompleted(3);
    return 1;
}

void OVLusko::OnInstToWorkingChanged() {
    m_instToWorking.Debug("OVLusko instrument to working");
}

void OVLusko::OnHeartbeatStopped() {
    // The flag goes up before the base class handles the loss, with 100 ms between in which other
    // threads can notice it.
    StopNow = true;
    Sleep(100);
    OVInstBase::OnHeartbeatStopped();
}

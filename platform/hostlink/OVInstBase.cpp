/*
 * Logs an instrument program on to its host and passes the host's packets to virtual handlers.
 * Logon chooses a host, ConnectToOV exchanges the logon packets, and ActivateInstQuickSock
 * confirms the packet socket before it is activated. From then on the socket's callback enters
 * receive, which notes the request's id and lets dispatch pick the handler by packet class.
 * ProcessCompleted uses the noted id to answer the right request. A lost link or a failed logon
 * clears the connected flag and posts the quit message.
 */
#include "platform/hostlink/OVInstBase.h"

#include "platform/hostlink/HostAddress.h"

#include "platform/hostlink/ReportPackets.h"
#include "platform/mfc/Afx.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/WinUser.h"

OVInstBase* OVInstBase::s_programInstrument = nullptr;

// Both callbacks capture this, so the object must stay at its address for as long as the socket
// may call them.
OVInstBase::OVInstBase(int major, int minor)
    : m_quickSock([this](tvx::hostlink::ReceivedPacket& received) { receive(received); },
                  [this] { OnHeartbeatStopped(); }),
      m_major(major), m_minor(minor) {
    s_programInstrument = this;
}

OVInstBase::~OVInstBase() {
    // An older instrument that is destroyed after a newer one was made must not clear the newer
    // one's pointer.
    if (s_programInstrument == this) {
        s_programInstrument = nullptr;
    }
}

OVInstBase* OVInstBase::ProgramInstrument() {
    return s_programInstrument;
}

int OVInstBase::PopLogonDialog() {
    return 0;
}

void OVInstBase::OnInstToWorkingChanged() {}

int OVInstBase::OpCheck(CString&) {
    return 0;
}

int OVInstBase::OnOVIPGroupTarget(OVIPGroupTarget&) {
    return 0;
}

int OVInstBase::OnOVIPScanPerimeter(OVIPScanPerimeter&) {
    return 0;
}

int OVInstBase::OnOVIPMeasGroup(OVIPMeasGroup&) {
    return 0;
}

int OVInstBase::OnOVIPProjector(OVIPProjector&) {
    return 0;
}

int OVInstBase::OnOVIPProjectorCAL(OVIPProjectorCAL&) {
    return 0;
}

int OVInstBase::OnNonStandardPacket(CObject&) {
    return 0;
}

int OVInstBase::OnOVIPSignOn(OVIPSignOn&) {
    return 0;
}

// An override that does not call this version must clear the flag and end the program itself;
// m_connected is private to this class.
void OVInstBase::OnHeartbeatStopped() {
    m_connected = false;
    PostQuitMessage(0);
}

// Not virtual, so a failed logon ends the program without running a subclass's OnHeartbeatStopped.
void OVInstBase::quit() {
    m_connected = false;
    PostQuitMessage(0);
}

// A host named on the command line is tried once without the dialog. After a failure and a Yes,
// choose is true and the dialog opens before each further try. With the default PopLogonDialog,
// which returns 0, that Yes therefore ends the program.
int OVInstBase::Logon() {
    bool choose = !m_commandLine.named;
    if (m_commandLine.named) {
        // The command line gives no instrument name, so the one already in m_chosen is kept.
        m_chosen = {m_commandLine.host, m_chosen.name, m_commandLine.index};
    }
    while (true) {
        if (choose && PopLogonDialog() == 0) {
            quit();
            return FALSE;
        }
        if (ConnectToOV()) {
            break;
        }
        if (AfxMessageBox(TVXLang.Translate("Could not connect to Orvalis.  Try Again?").GetString(),
                          MB_YESNO | MB_ICONQUESTION) != IDYES) {
            quit();
            return FALSE;
        }
        choose = true;
    }
    if (ActivateInstQuickSock() == 0) {
        AfxMessageBox(TVXLang.Translate("Could not connect socket to Orvalis.").GetString(),
                      MB_OK | MB_ICONSTOP);
        quit();
        return FALSE;
    }
    return TRUE;
}

// Closes first because a retry uses the same socket again. No reply in time and a reply with
// accepted 0 both count as failure, and the socket is closed again before returning.
BOOL OVInstBase::ConnectToOV() {
    m_quickSock.Close();
    CString host;
    UINT port = 0;
    tvx::hostlink::SplitHostAddress(m_chosen.host.GetString(), m_commandLine.port, host, port);
    if (!m_quickSock.ConnectTo(host, port)) {
        return FALSE;
    }
    OVIPLogon logon;
    logon.program = m_programName;
    logon.host = m_chosen.host;
    logon.instrumentName = m_chosen.name;
    logon.index = m_chosen.index;
    if (m_quickSock.SendPacket(logon) == 0) {
        m_quickSock.Close();
        return FALSE;
    }
    const std::unique_ptr<CObject> reply =
        m_quickSock.WaitForPacket(RUNTIME_CLASS(OVIPLogonReply), m_replyTimeoutMs);
    const auto* accepted = dynamic_cast<const OVIPLogonReply*>(reply.get());
    if (accepted == nullptr || accepted->accepted == 0) {
        m_quickSock.Close();
        return FALSE;
    }
    m_helpFolder = accepted->helpFolder;
    return TRUE;
}

// The host confirms with a packet of the same class as the request. Needs the connection
// ConnectToOV left open; on failure it closes it, so a new try must start from there.
int OVInstBase::ActivateInstQuickSock() {
    OVIPSocketReady ready;
    if (m_quickSock.SendPacket(ready) == 0 ||
        !m_quickSock.WaitForPacket(RUNTIME_CLASS(OVIPSocketReady), m_replyTimeoutMs)) {
        m_quickSock.Close();
        return 0;
    }
    // Set before Activate, so a handler that runs once the socket is active already finds
    // IsConnectedToOV true.
    m_connected = true;
    m_quickSock.Activate();
    return 1;
}

int OVInstBase::SignalInterfaceReady() {
    OVIPInterfaceReady ready;
    return m_quickSock.SendPacket(ready);
}

int OVInstBase::ProcessCompleted(int code) {
    OVIPProcessCompleted completed;
    completed.code = code;
    // If request 9 arrives while 7 is still being handled, the stack holds 7, 9 and the answer
    // goes to 9; once that handler returns, answers go to 7 again.
    return m_quickSock.SendPacket(completed, m_requests.empty() ? 0 : m_requests.back());
}

int OVInstBase::RemoveLastMeasurementInOV(bool remove) {
    OVIPRemoveLastMeasurement packet;
    packet.remove = remove ? 1 : 0;
    return m_quickSock.SendPacket(packet);
}

// The id is on the stack exactly while its handler runs, so ProcessCompleted must be called from
// inside the handler to reach the request. The handler's result is dropped here and sends no
// answer by itself.
void OVInstBase::receive(tvx::hostlink::ReceivedPacket& received) {
    m_requests.push_back(received.requestId);
    dispatch(*received.packet);
    m_requests.pop_back();
}

// The first matching class takes the packet. A packet class without a branch here, such as
// OVIPImportFile or OVIPInspectionNavigation, ends in OnNonStandardPacket.
int OVInstBase::dispatch(CObject& packet) {
    if (auto* command = dynamic_cast<OVIPCommand*>(&packet)) {
        return OpCheck(command->command);
    }
    if (auto* signOn = dynamic_cast<OVIPSignOn*>(&packet)) {
        return OnOVIPSignOn(*signOn);
    }
    if (auto* projector = dynamic_cast<OVIPProjector*>(&packet)) {
        return OnOVIPProjector(*projector);
    }
    if (auto* cal = dynamic_cast<OVIPProjectorCAL*>(&packet)) {
        return OnOVIPProjectorCAL(*cal);
    }
    if (auto* group = dynamic_cast<OVIPMeasGroup*>(&packet)) {
        return OnOVIPMeasGroup(*group);
    }
    if (auto* target = dynamic_cast<OVIPGroupTarget*>(&packet)) {
        return OnOVIPGroupTarget(*target);
    }
    if (auto* perimeter = dynamic_cast<OVIPScanPerimeter*>(&packet)) {
        return OnOVIPScanPerimeter(*perimeter);
    }
    if (auto* toWorking = dynamic_cast<OVIPInstToWorking*>(&packet)) {
        // Stored before the hook runs, so OnInstToWorkingChanged, which gets no argument, can read
        // the new transform from m_instToWorking.
        m_instToWorking = toWorking->instToWorking;
        OnInstToWorkingChanged();
        return 1;
    }
    return OnNonStandardPacket(packet);
}

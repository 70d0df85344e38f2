/*
 * Runs a reader program's two connections: the heartbeat, which shows that the host is there, and
 * the quick socket, which carries objects. Connect brings up the heartbeat first and then has
 * StartQuickSock listen and announce the program. SendAnswer reports a finished conversion over
 * the quick socket. They share m_connected: Disconnect can run from a notification dispatched
 * while SendAnswer pumps messages, and clearing the flag ends that wait.
 */
#include "pointcloud/hostlink/ReaderHostLink.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CObArray.h"
#include "platform/win32/LastError.h"
#include "pointcloud/conversion/CancelFlag.h"
#include "pointcloud/conversion/PumpMessages.h"
#include "pointcloud/records/tvxE57UserName.h"

namespace tvx {

IMPLEMENT_DYNAMIC(ReaderHostLink, CObject)

namespace {

// The values go to a printf-style Format, so their types must match the pattern; a string is
// passed as a plain character pointer.
CString format(const char* pattern, auto... values) {
    CString text;
    text.Format(pattern, values...);
    return text;
}

} // namespace

ReaderHostLink::ReaderHostLink(const ReaderIdentity& identity, ReaderHostDialog& dialog)
    : m_identity(identity), m_dialog(dialog) {}

ReaderHostLink::~ReaderHostLink() = default;

void ReaderHostLink::Serialize(CArchive&) {}

void ReaderHostLink::ShowMessage(const CString& text) {
    AfxMessageBox(text, MB_OK);
}

CString ReaderHostLink::socketErrorText(int error) const {
    CString text = format("%s socket creation error = %d", m_identity.programName, error);
    // The system's text is added only when there is one; otherwise the number has to speak for
    // itself.
    if (const std::string system = SystemErrorText(static_cast<DWORD>(error)); !system.empty()) {
        text += ", ";
        text += system.c_str();
    }
    return text;
}

bool ReaderHostLink::Connect() {
    m_connected = false;
    m_heartbeat = NewHeartbeat();
    if (!m_heartbeat->Create(0, SOCK_STREAM, kAllSocketEvents, tvxE57QuickSock::kDefaultHost)) {
        ShowMessage(socketErrorText(WSAGetLastError()));
        return false;
    }
    if (!m_heartbeat->Connect(m_destination.m_host, static_cast<UINT>(m_destination.m_port))) {
        // The error is fetched before GetSockName, because another socket call may replace it.
        CString text = socketErrorText(WSAGetLastError());
        CString localHost;
        UINT localPort = 0;
        if (m_heartbeat->GetSockName(localHost, localPort)) {
            text.AppendFormat("\n   local name - %s:%d", localHost.GetString(), static_cast<int>(localPort));
        } else if (const std::string system = SystemErrorText(GetLastError()); !system.empty()) {
            text += "\n   local name unavailable, ";
            text += system.c_str();
        } else {
            text += "\n   local name unavailable";
        }
        text.AppendFormat("\n   dest addr - %s:%d", m_destination.m_host.GetString(), m_destination.m_port);
        ShowMessage(text);
        // Besides closing the heartbeat this sets the cancel flag and ends the dialog, so the
        // caller gets false with the dialog already ending.
        Disconnect();
        return false;
    }
    m_quickSock = NewQuickSock(m_dialog);
    m_quickSock->SetDestination(m_destination);
    m_connected = true;
    if (!StartQuickSock()) {
        if (m_identity.namesSocketOnFailedStart) {
            ShowMessage(format("Could not connect %s socket to OV", m_identity.programName));
        }
        PostQuitMessage(0);
        return false;
    }
    return true;
}

bool ReaderHostLink::StartQuickSock() {
    // Listening comes before the announcement, since the host may connect back as soon as it knows
    // of this program.
    if (!m_quickSock->Listen()) {
        ShowMessage("Unable to listen for quick socket connections.");
        return false;
    }
    tvxE57UserName user;
    user.m_name = m_identity.clientKind;
    if (!m_quickSock->SendObject(&user)) {
        ShowMessage("Could not send batch packet initialization.");
        return false;
    }
    return true;
}

void ReaderHostLink::Disconnect() {
    if (m_heartbeat != nullptr) {
        // This may run inside the heartbeat's own close notification: the socket is closed now and
        // deleted with the link.
        m_heartbeat->Close();
        m_retiredHeartbeats.push_back(std::move(m_heartbeat));
    }
    // m_heartbeat stays non-null after a disconnect, but this socket is not connected; the next
    // Connect replaces it with another.
    m_heartbeat = NewHeartbeat();
    // The state is settled before the message box, whose message loop may dispatch other handlers
    // that look at it.
    m_connected = false;
    g_cancelFlag = 1;
    ShowMessage("Disconnected from client\nFile read has been cancelled");
    m_dialog.EndForDisconnect();
}

bool ReaderHostLink::SendAnswer(const tvxE57FileNames& names) {
    if (!m_connected) {
        return true; // no host to answer
    }
    // The packet takes pointers to non-const objects, so the const names are copied into a local
    // object first.
    tvxE57FileNames answer;
    names.CopyTo(answer);
    CObArray packet;
    packet.Add(&answer);
    if (m_quickSock->SendPacket(packet)) {
        return true;
    }
    // The transport retries every 300 ms from its timer; the program must not end before the host
    // has the answer, nor tell the user the file was read when the host never learns of it.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerRetryTime;
    while (m_connected && m_quickSock->HasBufferedPackets()) {
        // The time left is worked out afresh from the fixed deadline, so a stream of unrelated
        // messages cannot stretch the wait: 250 ms before the deadline, the next wait lasts at
        // most 250 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // This also keeps a negative rest out of the cast below, where -1 would become 4294967295,
        // an endless wait in Windows terms.
        if (left.count() <= 0) {
            break;
        }
        WaitMessageFor(static_cast<DWORD>(left.count()));
        // Dispatching is what lets the transport's timer resend and the heartbeat report a close,
        // the two events that can end this loop early.
        PumpMessages();
    }
    if (!m_connected) {
        return false; // the host went away; the disconnect message said so
    }
    if (m_quickSock->HasBufferedPackets()) {
        ShowMessage(
            "Could not send the answer to the client: the file has been read, but the host was not told");
        return false;
    }
    return true;
}

} // namespace tvx

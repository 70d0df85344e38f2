// Ties a reader program to the running host: keeps a heartbeat connection to the host for the
// program's lifetime, runs the transport that announces the program and receives the host's file
// request, and sends the answer when the conversion is done.
//
// A reader program plugs in with three thin classes and its dialog: its link (tvxBrivoBase) passes
// its ReaderIdentity and makes its own heartbeat (a ReaderHeartbeat) and transport (a
// ReaderQuickSock); its main dialog implements ReaderHostDialog, owns the link, calls Connect from
// its first timer tick when the port is not 0 and SendAnswer when a conversion ends.
#pragma once

#include "platform/mfc/CObject.h"
#include "pointcloud/hostlink/ReaderHeartbeat.h"
#include "pointcloud/hostlink/ReaderHostDialog.h"
#include "pointcloud/hostlink/ReaderIdentity.h"
#include "pointcloud/hostlink/ReaderQuickSock.h"
#include "pointcloud/records/tvxE57SocketAddress.h"

#include <chrono>
#include <memory>
#include <vector>

namespace tvx {

class ReaderHostLink : public CObject {
    DECLARE_DYNAMIC(ReaderHostLink)

public:
    // How long an answer that could not be sent at once is retried before the program gives up.
    static constexpr std::chrono::milliseconds kAnswerRetryTime{3000};

    ReaderHostLink(const ReaderIdentity& identity, ReaderHostDialog& dialog);
    ~ReaderHostLink() override;

    void Serialize(CArchive& ar) override; // a link stores nothing
    // A message box with an OK button.
    virtual void ShowMessage(const CString& text);

    // Heartbeat, listen and announcement; false (after saying why) when any of them fails.
    bool Connect();
    // Closes the heartbeat, cancels the work and ends the dialog.
    void Disconnect();
    bool StartQuickSock();

    // Sends [names] (no header) when connected. An answer that cannot be delivered at once is
    // retried for kAnswerRetryTime while messages are dispatched; false, after saying so, when it
    // is still not delivered (or the host went away meanwhile).
    bool SendAnswer(const tvxE57FileNames& names);

    bool IsConnected() const { return m_connected; }
    // The transport, once Connect has made it.
    ReaderQuickSock* QuickSock() const { return m_quickSock.get(); }

    tvxE57SocketAddress m_destination; // the host's address and port from the command line

protected:
    virtual std::unique_ptr<ReaderHeartbeat> NewHeartbeat() = 0;
    virtual std::unique_ptr<ReaderQuickSock> NewQuickSock(ReaderHostDialog& dialog) = 0;

private:
    // "<program> socket creation error = <code>" with ", <system text>" when there is one.
    CString socketErrorText(int error) const;

    ReaderIdentity m_identity;
    ReaderHostDialog& m_dialog;
    std::unique_ptr<ReaderQuickSock> m_quickSock;
    std::unique_ptr<ReaderHeartbeat> m_heartbeat;
    // Heartbeats replaced while one of their own notifications runs: deleted with the link.
    std::vector<std::unique_ptr<ReaderHeartbeat>> m_retiredHeartbeats;
    bool m_connected = false;
};

} // namespace tvx

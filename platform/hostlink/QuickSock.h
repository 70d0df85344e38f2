// The instrument's packet socket: one TCP connection to the host. Frames are sent from any thread,
// one lock per frame. Until it is activated, packets are awaited one by one (`WaitForPacket`, on
// the replaceable clock); once activated, the socket's notifications run on the thread that
// activated it and every received packet goes to the receiver in the order it came.
#pragma once

#include "platform/hostlink/WireProtocol.h"
#include "platform/mfc/CAsyncSocket.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace tvx::hostlink {

struct ReceivedPacket {
    std::uint32_t requestId = 0;
    std::unique_ptr<CObject> packet;
};

class QuickSock : public CAsyncSocket {
public:
    using Receiver = std::function<void(ReceivedPacket&)>;
    using LinkLost = std::function<void()>;

    QuickSock() = default;
    QuickSock(Receiver receiver, LinkLost linkLost);
    ~QuickSock() override;

    // Connects to the host, waiting at most timeoutMs real milliseconds (INFINITE: blocking as long
    // as the system lets a connect wait).
    bool ConnectTo(const CString& host, UINT port, DWORD timeoutMs = INFINITE);
    bool IsOpen() const { return m_hSocket != INVALID_SOCKET && !m_lost; }

    // Nonzero when the frame was sent whole.
    int SendPacket(CObject& packet, std::uint32_t requestId = 0);
    // How many frames were sent whole so far (a peer in the same process can wait for them).
    std::uint64_t SentFrames() const { return m_sentFrames.load(); }

    // The next packet of the class within the time; packets of other classes are kept for the
    // receiver. Null when the time ran out or the link was lost.
    std::unique_ptr<CObject> WaitForPacket(const CRuntimeClass* cls, DWORD timeoutMs);

    // From now on packets go to the receiver, the kept ones first.
    void Activate();

    // Hands the kept packets to the receiver in order. While one is handled and more wait, a
    // timer of the thread brings them to the handler's own message loop.
    void DeliverKept();

    void OnReceive(int error) override;
    void OnClose(int error) override;

private:
    // Reads what the socket has; false when the peer closed or the socket failed.
    bool readAvailable();
    // Moves the whole frames read so far into the kept packets; false on an oversized frame.
    bool takeFrames();
    void lose();

    Receiver m_receiver;
    LinkLost m_linkLost;
    FrameReader m_reader;
    std::deque<ReceivedPacket> m_kept;
    std::mutex m_sendLock;
    bool m_active = false;
    bool m_lost = false;
    std::atomic<std::uint64_t> m_sentFrames{0};
};

} // namespace tvx::hostlink

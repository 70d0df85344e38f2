// The packet transport between a point-cloud program and the host. A packet is an object array in
// the archive encoding; each one travels over a TCP connection of its own that the sender opens,
// writes and closes. The transport listens on the loopback address for the host's packets, sends
// packets to the host's address, keeps what could not be delivered and retries it every 300 ms,
// in front of any later packet. Everything runs on the user-interface thread.
#pragma once

#include "platform/mfc/CObArray.h"
#include "platform/mfc/CObject.h"
#include "pointcloud/records/tvxE57SocketAddress.h"
#include "pointcloud/transport/CriticalSectionWrapper.h"
#include "pointcloud/transport/tvxE57TimerWrapper.h"

#include <chrono>
#include <cstddef>
#include <memory>

class CSocket;
class tvxE57QuickHeader;
class tvxE57QuickSockListen;

class tvxE57QuickSock : public CObject, public tvxE57TimerWrapper {
    DECLARE_DYNAMIC(tvxE57QuickSock)

public:
    static constexpr const char* kDefaultHost = "127.0.0.1";
    // What one received packet may be: the host's requests are a few hundred bytes.
    static constexpr std::size_t kMaxPacketBytes = 1 << 20;
    static constexpr std::size_t kMaxPacketObjects = 256;
    static constexpr std::chrono::milliseconds kReceiveTimeout{5000};

    tvxE57QuickSock();
    ~tvxE57QuickSock() override;

    void Serialize(CArchive& ar) override; // a transport stores nothing

    // Listens on the default host and a port the system picks; false when that fails.
    bool Listen();
    void SetDestination(const tvxE57SocketAddress& address);
    // Sets the host of the own address to the default host.
    virtual void ResetLocalHost();

    // Sends [header with the own address, object]; false when it was buffered instead.
    bool SendObject(CObject* object);
    // Sends the array as it is (no header); false when it was buffered instead. The objects stay
    // with the caller: the buffer holds copies.
    bool SendPacket(CObArray& packet);
    // Appends a new header holding the own address; the caller deletes it.
    void AddHeader(CObArray& packet);

    // Reads one packet from an accepted connection and processes it. An archive or file error
    // (malformed, too large, too slow) goes on to the caller; any other error drops the packet and
    // gives false.
    virtual bool ReceivePacket(CSocket& connection);
    // Hands every object but the header to HandleObject, deletes what it returns true for, then
    // the header; the array is left empty.
    virtual void ProcessPacket(CObArray& packet);
    // The first tvxE57QuickHeader of the packet, or nullptr.
    virtual tvxE57QuickHeader* FindHeader(const CObArray& packet);
    // True: the transport has taken the object, which may be deleted.
    virtual bool HandleObject(CObject* object, tvxE57QuickHeader* header);

    void OnTimer(UINT_PTR id) override;

    const tvxE57SocketAddress& OwnAddress() const { return m_ownAddress; }
    const tvxE57SocketAddress& Destination() const { return m_destination; }
    bool HasBufferedPackets() const { return !m_buffer.IsEmpty(); }
    // How long receiving one packet may take (tests shorten it).
    void SetReceiveTimeout(std::chrono::milliseconds timeout) { m_receiveTimeout = timeout; }

protected:
    bool SendBuffered(CObArray& packet);
    bool SendBatch(CObArray& packet);
    bool SendData(CObArray& packet, CSocket& socket);
    void FlushBuffer();
    void ClearBuffer();

private:
    // Appends copies of the packet's objects to the buffer and starts the retry timer.
    void bufferCopies(CObArray& packet);
    // Adds the buffered objects to the batch (a send must not write the buffer itself, which a
    // nested send may grow) and returns their count.
    std::size_t snapshotBuffer(CObArray& batch) const;
    // Deletes the first count buffered objects, which have been delivered; what a nested send
    // buffered meanwhile stays.
    void dropDelivered(std::size_t count);

    std::unique_ptr<tvxE57QuickSockListen> m_listen;
    tvxE57SocketAddress m_destination;
    tvxE57SocketAddress m_ownAddress;
    CObArray m_buffer; // owns copies of undelivered packet objects, oldest first
    tvxE57::CriticalSectionWrapper m_section;
    // Set while a batch is being written: a retry tick or a nested send must not touch the buffer
    // the running send is writing.
    bool m_sending = false;
    std::chrono::milliseconds m_receiveTimeout = kReceiveTimeout;
};

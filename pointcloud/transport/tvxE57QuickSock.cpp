/*
 * Sends arrays of objects over a TCP connection opened for each batch, and receives such arrays
 * through a listen socket. SendObject and SendPacket lead through SendBuffered to SendBatch and
 * SendData; a packet that fails is copied into m_buffer, and the window timer retries it through
 * OnTimer and FlushBuffer. While m_sending is set, a further send only appends copies to m_buffer,
 * and ticks do nothing. Incoming connections pass from ReceivePacket to ProcessPacket and on to
 * HandleObject. Listen has to succeed before the first SendObject if the header is to carry the
 * port the system picked.
 */
#include "pointcloud/transport/tvxE57QuickSock.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CSocketFile.h"
#include "pointcloud/records/tvxE57QuickHeader.h"
#include "pointcloud/transport/ClonePacket.h"
#include "pointcloud/transport/CriticalSectionLock.h"
#include "pointcloud/transport/LoadPacket.h"
#include "pointcloud/transport/PacketStream.h"
#include "pointcloud/transport/tvxE57QuickSockListen.h"

#include <new>
#include <unordered_set>

IMPLEMENT_DYNAMIC(tvxE57QuickSock, CObject)

namespace {

// TCP_NODELAY and SO_REUSEADDR on, as for every socket of the transport.
void setSocketOptions(CSocket& socket) {
    const int on = 1;
    // TCP_NODELAY is an option of the TCP level, so that level is named; SO_REUSEADDR uses the
    // default, SOL_SOCKET.
    socket.SetSockOpt(TCP_NODELAY, &on, sizeof on, IPPROTO_TCP);
    socket.SetSockOpt(SO_REUSEADDR, &on, sizeof on);
}

} // namespace

tvxE57QuickSock::tvxE57QuickSock() {
    // A virtual call in a constructor runs this class's version, even when a derived class
    // overrides it.
    ResetLocalHost();
}

tvxE57QuickSock::~tvxE57QuickSock() {
    ClearBuffer();
}

void tvxE57QuickSock::Serialize(CArchive&) {}

bool tvxE57QuickSock::Listen() {
    // The old listener goes first, so a failure below leaves none, while m_ownAddress keeps its
    // earlier port.
    m_listen.reset();
    auto listen = std::make_unique<tvxE57QuickSockListen>(*this);
    if (!listen->Create(0, SOCK_STREAM, kAllSocketEvents, kDefaultHost)) {
        return false;
    }
    setSocketOptions(*listen);
    CString host;
    UINT port = 0;
    if (!listen->Listen(5) || !listen->GetSockName(host, port)) {
        return false;
    }
    m_listen = std::move(listen);
    m_ownAddress.Set(kDefaultHost, static_cast<LONG>(port));
    return true;
}

void tvxE57QuickSock::SetDestination(const tvxE57SocketAddress& address) {
    m_destination.Set(address.m_host, address.m_port);
}

void tvxE57QuickSock::ResetLocalHost() {
    m_ownAddress.m_host = kDefaultHost;
}

void tvxE57QuickSock::AddHeader(CObArray& packet) {
    auto* header = new tvxE57QuickHeader;
    header->m_address.Set(m_ownAddress.m_host, m_ownAddress.m_port);
    packet.Add(header);
}

bool tvxE57QuickSock::SendObject(CObject* object) {
    CObArray packet;
    AddHeader(packet);
    // The array does not own its elements: the header is freed here on both outcomes, and a
    // buffered packet holds a copy of it.
    const std::unique_ptr<CObject> header(packet[0]);
    packet.Add(object);
    return SendPacket(packet);
}

bool tvxE57QuickSock::SendPacket(CObArray& packet) {
    return SendBuffered(packet);
}

bool tvxE57QuickSock::SendBuffered(CObArray& packet) {
    if (m_sending) {
        // A send from inside a running send: behind the buffered packets, in order.
        bufferCopies(packet);
        return false;
    }
    if (m_buffer.IsEmpty()) {
        if (SendBatch(packet)) {
            return true;
        }
    } else {
        CObArray batch;
        // Buffered [h1, a] and new [h2, b] go out as one array [h1, a, h2, b]. If that fails, only
        // the new packet is copied below, since the older objects are still in m_buffer.
        const std::size_t buffered = snapshotBuffer(batch);
        for (CObject* object : packet) {
            batch.Add(object);
        }
        if (SendBatch(batch)) {
            dropDelivered(buffered);
            return true;
        }
    }
    bufferCopies(packet);
    return false;
}

void tvxE57QuickSock::bufferCopies(CObArray& packet) {
    CObArray copies;
    ClonePacket(packet, copies);
    for (CObject* copy : copies) {
        m_buffer.Add(copy);
    }
    StartTimer();
}

bool tvxE57QuickSock::SendBatch(CObArray& packet) {
    const tvxE57::CriticalSectionLock lock(m_section);
    CSocket socket;
    if (!socket.Create(0, SOCK_STREAM, kAllSocketEvents, nullptr)) {
        return false;
    }
    setSocketOptions(socket);
    if (!socket.Connect(m_destination.m_host, static_cast<UINT>(m_destination.m_port))) {
        return false;
    }
    m_sending = true;
    // The timer rests during the write and starts again even after success, to pick up what a
    // nested send has buffered meanwhile.
    KillTimer(kTimerId);
    const bool sent = SendData(packet, socket);
    StartTimer();
    m_sending = false;
    socket.Close();
    return sent;
}

bool tvxE57QuickSock::SendData(CObArray& packet, CSocket& socket) {
    try {
        CSocketFile stream(&socket);
        CArchive ar(&stream, CArchive::store, CArchive::kBufferSize);
        packet.Serialize(ar);
        // Closing flushes the archive's buffer; inside the try, a write error at this point also
        // gives false.
        ar.Close();
        return true;
    } catch (const CException&) {
        return false;
    }
}

void tvxE57QuickSock::OnTimer(UINT_PTR id) {
    // The base kills the timer, so this must come first: afterwards it would kill the one
    // FlushBuffer has just started.
    tvxE57TimerWrapper::OnTimer(id);
    // A tick during a send is dropped: the send starts the timer again when it has written.
    if (id == kTimerId && !m_sending) {
        FlushBuffer();
    }
}

void tvxE57QuickSock::FlushBuffer() {
    if (m_buffer.IsEmpty()) {
        // With no restart here, the ticks end until something is buffered or sent again.
        return;
    }
    CObArray batch;
    const std::size_t buffered = snapshotBuffer(batch);
    if (SendBatch(batch)) {
        dropDelivered(buffered);
    } else {
        StartTimer();
    }
}

std::size_t tvxE57QuickSock::snapshotBuffer(CObArray& batch) const {
    for (CObject* object : m_buffer) {
        batch.Add(object);
    }
    return m_buffer.GetSize();
}

// With count 2 and a buffer [a, b, c], a and b are deleted and c, added during the send, becomes
// the oldest.
void tvxE57QuickSock::dropDelivered(std::size_t count) {
    CObArray delivered;
    CObArray rest;
    for (std::size_t i = 0; i < m_buffer.GetSize(); ++i) {
        (i < count ? delivered : rest).Add(m_buffer[i]);
    }
    delivered.DeleteElements();
    m_buffer.RemoveAll();
    for (CObject* object : rest) {
        m_buffer.Add(object);
    }
}

void tvxE57QuickSock::ClearBuffer() {
    m_buffer.DeleteElements();
}

bool tvxE57QuickSock::ReceivePacket(CSocket& connection) {
    CObArray packet;
    try {
        tvx::PacketStream stream(connection.m_hSocket, kMaxPacketBytes, m_receiveTimeout);
        CArchive ar(&stream, CArchive::load, CArchive::kBufferSize);
        tvx::LoadPacket(ar, packet, kMaxPacketObjects);
        ar.Close();
    } catch (const CException&) {
        throw; // the array is already empty; the framework's handler reports it
    } catch (const std::exception&) {
        packet.DeleteElements();
        return false;
    }
    // Outside the try, so an error raised while handling objects reaches the caller instead of
    // becoming false.
    ProcessPacket(packet);
    return true;
}

tvxE57QuickHeader* tvxE57QuickSock::FindHeader(const CObArray& packet) {
    for (CObject* object : packet) {
        if (auto* header = DYNAMIC_DOWNCAST(tvxE57QuickHeader, object)) {
            return header;
        }
    }
    return nullptr;
}

void tvxE57QuickSock::ProcessPacket(CObArray& packet) {
    tvxE57QuickHeader* header = FindHeader(packet);
    // An archive may reference one object twice: each distinct object is handled once.
    std::unordered_set<CObject*> seen{header};
    // For [H, A, A, null, B] with header H, HandleObject gets A and B once each. An object it
    // returns false for is not deleted here, so the override must see to its release.
    for (CObject* object : packet) {
        if (object != nullptr && seen.insert(object).second && HandleObject(object, header)) {
            delete object;
        }
    }
    // Deleted last because each HandleObject call receives it; an override must not keep the
    // pointer.
    delete header;
    packet.RemoveAll();
}

bool tvxE57QuickSock::HandleObject(CObject*, tvxE57QuickHeader*) {
    return true;
}

/*
 * Turns object arrays into packet bytes and back through an in-memory archive, and picks the
 * announcement's values out of a decoded packet.
 */
#include "sim/pointcloudhost/PacketCodec.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CObArray.h"
#include "pointcloud/records/tvxE57QuickHeader.h"
#include "pointcloud/records/tvxE57UserName.h"
#include "pointcloud/transport/LoadPacket.h"
#include "pointcloud/transport/tvxE57QuickSock.h"

#include <unordered_set>

namespace tvx::sim {

Bytes EncodePacket(CObArray& packet) {
    CMemFile stream;
    CArchive ar(&stream, CArchive::store);
    packet.Serialize(ar);
    // Closing writes out what the archive still buffers; detaching earlier could lose the end of
    // the packet.
    ar.Close();
    return stream.Detach();
}

Packet DecodePacket(const Bytes& bytes) {
    CMemFile stream(bytes);
    CArchive ar(&stream, CArchive::load);
    CObArray array;
    tvx::LoadPacket(ar, array, tvxE57QuickSock::kMaxPacketObjects);
    Packet packet;
    std::unordered_set<CObject*> distinct;
    for (CObject* object : array) {
        packet.objects.push_back(object);
        // A repeated object gets one owner, so it is not deleted twice. For [A, A, null], objects
        // keeps three entries and owned has one.
        if (object != nullptr && distinct.insert(object).second) {
            packet.owned.emplace_back(object);
        }
    }
    return packet;
}

bool DecodeAnnouncement(const Packet& packet, Announcement& announcement) {
    if (packet.objects.size() != 2) {
        return false;
    }
    // The cast gives null for another class or a null entry, so the announcement is filled only
    // after both checks pass.
    const auto* header = DYNAMIC_DOWNCAST(tvxE57QuickHeader, packet.objects[0]);
    const auto* user = DYNAMIC_DOWNCAST(tvxE57UserName, packet.objects[1]);
    if (header == nullptr || user == nullptr) {
        return false;
    }
    announcement.host = header->m_address.m_host.str();
    announcement.port = header->m_address.m_port;
    announcement.name = user->m_name.str();
    return true;
}

} // namespace tvx::sim

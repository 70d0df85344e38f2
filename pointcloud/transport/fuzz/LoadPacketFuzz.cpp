// Loads arbitrary bytes as a received packet, with the transport's object limit, and hands the
// result to the transport's processing (every object but the header handled and deleted once).
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CObArray.h"
#include "pointcloud/records/tvxE57PointCloud.h"
#include "pointcloud/transport/LoadPacket.h"
#include "pointcloud/transport/tvxE57QuickSock.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)RUNTIME_CLASS(tvxE57PointCloud); // links the record classes and so registers all of them
    if (size > tvxE57QuickSock::kMaxPacketBytes) {
        return 0;
    }
    CMemFile file(std::vector<std::byte>(reinterpret_cast<const std::byte*>(data),
                                         reinterpret_cast<const std::byte*>(data) + size));
    CArchive ar(&file, CArchive::load);
    CObArray packet;
    try {
        tvx::LoadPacket(ar, packet, tvxE57QuickSock::kMaxPacketObjects);
    } catch (const CException&) {
        return 0; // a malformed packet; the array was emptied
    }
    static tvxE57QuickSock transport;
    transport.ProcessPacket(packet);
    return 0;
}

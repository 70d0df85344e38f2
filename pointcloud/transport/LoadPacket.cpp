/*
 * Empties the array, checks the declared count against the limit, then reads the objects one by
 * one. A failure partway deletes those already added and passes the exception on.
 */
#include "pointcloud/transport/LoadPacket.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CObArray.h"

#include <string>

namespace tvx {

void LoadPacket(CArchive& ar, CObArray& packet, std::size_t maxObjects) {
    packet.RemoveAll();
    const DWORD count = ar.ReadCount();
    if (count > maxObjects) {
        throw CArchiveException(CArchiveException::tooManyEntries, "packet of " + std::to_string(count) +
                                                                       " objects, at most " +
                                                                       std::to_string(maxObjects));
    }
    try {
        for (DWORD i = 0; i < count; ++i) {
            // A back reference in the archive yields a pointer that was read before, so one object
            // can fill several slots.
            packet.Add(ar.ReadObject());
        }
    } catch (...) {
        packet.DeleteElements();
        throw;
    }
}

} // namespace tvx

/*
 * Copies the objects by storing the array into a memory file and loading it back from there.
 */
#include "pointcloud/transport/ClonePacket.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CObArray.h"

void ClonePacket(CObArray& source, CObArray& target) {
    CMemFile stream;
    {
        CArchive store(&stream, CArchive::store);
        source.Serialize(store);
        // Closing flushes the archive's buffer, so the stream is complete before it is rewound and
        // read.
        store.Close();
    }
    stream.Seek(0, CFile::begin);
    CArchive load(&stream, CArchive::load);
    target.Serialize(load);
    load.Close();
}

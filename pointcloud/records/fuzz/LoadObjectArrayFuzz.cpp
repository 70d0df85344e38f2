// Loads an object array (a transport packet) from arbitrary bytes; every registered point-cloud
// record is reachable by name.
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CObArray.h"
#include "pointcloud/records/tvxE57PointCloud.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)RUNTIME_CLASS(tvxE57PointCloud); // links the record classes and so registers all of them
    CMemFile file(std::vector<std::byte>(reinterpret_cast<const std::byte*>(data),
                                         reinterpret_cast<const std::byte*>(data) + size));
    CArchive ar(&file, CArchive::load);
    CObArray array;
    try {
        array.Serialize(ar);
    } catch (const CException&) {
        return 0; // a malformed packet; the array was emptied
    }
    array.DeleteElements();
    return 0;
}

// Any bytes as a text box or an IP address field record (the first byte chooses), then the box's
// geometry on what was loaded and the record written again.
#include "platform/mfc/CArchive.h"
#include "projector_apps/common/IPAddressField.h"
#include "projector_apps/common/TextBox.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::byte*>(data + 1);
    CMemFile in(std::vector<std::byte>(bytes, bytes + size - 1));
    TextBox box;
    IPAddressField field;
    CObject& record = data[0] % 2 == 0 ? static_cast<CObject&>(box) : field;
    try {
        CArchive ar(&in, CArchive::load);
        record.Serialize(ar);
    } catch (const CException&) {
        return 0;
    }
    float distance = 0;
    CPoint centre;
    box.FindNearestCorner(CPoint(5, 5), CPoint(640, 480), &distance);
    box.GetCenter(CPoint(640, 480), centre);
    box.MoveBox(CPoint(3, -2), CPoint(640, 480));
    box.SizeBox(3, CPoint(1, 1), CPoint(640, 480));
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    record.Serialize(ar);
    ar.Close();
    return 0;
}

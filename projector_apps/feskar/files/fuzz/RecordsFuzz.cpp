// Any bytes as an LPTPart, Tool or FilterSettings record (the first byte chooses). A record that
// loads is stored again, and that loads to the same bytes once more.
#include "platform/mfc/CArchive.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/Tool.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<CObject> NewRecord(std::uint8_t choice) {
    switch (choice % 3) {
    case 0:
        return std::make_unique<LPTPart>();
    case 1:
        return std::make_unique<Tool>();
    default:
        return std::make_unique<FilterSettings>();
    }
}

std::vector<std::byte> Stored(CObject& record) {
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    record.Serialize(ar);
    ar.Close();
    return out.Detach();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::byte*>(data + 1);
    const std::unique_ptr<CObject> record = NewRecord(data[0]);
    try {
        CMemFile in(std::vector<std::byte>(bytes, bytes + size - 1));
        CArchive ar(&in, CArchive::load);
        record->Serialize(ar);
    } catch (const CException&) {
        return 0;
    }
    const std::vector<std::byte> first = Stored(*record);
    const std::unique_ptr<CObject> again = NewRecord(data[0]);
    CMemFile in(first);
    CArchive ar(&in, CArchive::load);
    again->Serialize(ar);
    if (Stored(*again) != first) {
        std::abort();
    }
    return 0;
}

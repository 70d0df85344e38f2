// The settings archive "CreaformVXSettings.bin" as the instrument loads it.
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "scanner/instrument/OVLusko.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Feeds the given bytes to a fresh instrument's Serialize. A CException is the expected answer to
// malformed input and is swallowed; other exceptions and crashes are left to surface.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* begin = reinterpret_cast<const std::byte*>(data);
    CMemFile file(std::vector<std::byte>(begin, begin + size));
    OVLusko instrument;
    try {
        CArchive ar(&file, CArchive::load);
        instrument.Serialize(ar);
    } catch (const CException&) {
    }
    return 0;
}

// Restores every record class from an arbitrary archive file, then stores it, restores a fresh record
// from that tree and stores again: both stored trees must be equal.
#include "photogrammetry/GLineSegment.h"
#include "photogrammetry/GPhotogrammetryProject.h"
#include "photogrammetry/GRect.h"
#include "platform/vurav/ArchiveLines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string Lines(const ZArchive& tree) {
    std::ostringstream out;
    WriteArchiveLines(out, tree);
    return out.str();
}

template <typename Record> void StoreRestoreStore(ZArchive& fuzzed) {
    Record record;
    record.serializeRestore(fuzzed);
    ZArchive first;
    record.serializeStore(first);
    Record again;
    again.serializeRestore(first);
    ZArchive second;
    again.serializeStore(second);
    if (Lines(first) != Lines(second)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::unique_ptr<ZArchive> tree;
    try {
        tree = ReadArchiveLines(in);
    } catch (const ArchiveLinesError&) {
        return 0;
    }
    StoreRestoreStore<GImagePoint>(*tree);
    StoreRestoreStore<GRect>(*tree);
    StoreRestoreStore<GLineSegment>(*tree);
    StoreRestoreStore<GObjectPoint>(*tree);
    StoreRestoreStore<GStationParameters>(*tree);
    StoreRestoreStore<GCameraParameters>(*tree);
    StoreRestoreStore<GPhotogrammetryProject>(*tree);
    return 0;
}

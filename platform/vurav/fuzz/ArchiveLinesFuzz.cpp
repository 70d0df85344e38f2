// Reads arbitrary bytes as an archive file; what is read is written, read and written again unchanged.
#include "platform/vurav/ArchiveLines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::unique_ptr<ZArchive> tree;
    try {
        tree = ReadArchiveLines(in);
    } catch (const ArchiveLinesError&) {
        return 0;
    }
    std::ostringstream first;
    WriteArchiveLines(first, *tree);
    std::istringstream again(first.str());
    std::ostringstream second;
    WriteArchiveLines(second, *ReadArchiveLines(again));
    if (first.str() != second.str()) {
        std::abort();
    }
    return 0;
}

// Helpers of the Kelvo tests: store a record into a fresh tree, its file form, and restore from text.
#pragma once

#include "platform/vurav/ArchiveLines.h"
#include "platform/vurav/ZSerializable.h"

#include <sstream>
#include <string>

namespace KelvoTest {

inline std::string Lines(const ZSerializable& record) {
    ZArchive root;
    record.serializeStore(root);
    std::ostringstream out;
    WriteArchiveLines(out, root);
    return out.str();
}

// Restores record from the file form text, as a caller reading a file would.
inline void RestoreFromLines(ZSerializable& record, const std::string& text) {
    std::istringstream in(text);
    record.serializeRestore(*ReadArchiveLines(in));
}

} // namespace KelvoTest

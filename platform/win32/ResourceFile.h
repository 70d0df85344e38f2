// The entries of a compiled resource file (.res, as windres writes it). Each entry:
//   DataSize DWORD, HeaderSize DWORD, type and name (each 0xFFFF + ordinal WORD, or a
//   zero-terminated UTF-16 string), padding to 4 bytes, DataVersion DWORD, MemoryFlags WORD,
//   LanguageId WORD, Version DWORD, Characteristics DWORD; then DataSize bytes, padding to 4 bytes.
// The file starts with an empty entry (DataSize 0, type and name ordinal 0), which is skipped.
#pragma once

#include "platform/win32/DialogTemplate.h"
#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tvx {

struct ResourceEntry {
    NameOrOrdinal type;
    NameOrOrdinal name;
    LANGID language = 0;
    std::span<const std::byte> data; // points into the bytes that were parsed
};

// The entries, or nothing when a header or a size does not fit in the bytes; error then says where.
std::optional<std::vector<ResourceEntry>> ParseResourceFile(std::span<const std::byte> bytes,
                                                            std::string* error = nullptr);

} // namespace tvx

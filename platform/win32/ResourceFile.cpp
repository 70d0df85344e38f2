/*
 * Walks a resource file from front to back, checking both sizes of an entry against the bytes left
 * before reading its fields. Entry data is a view into the caller's bytes, which must outlive the
 * result. One bad entry fails the whole parse.
 */
#include "platform/win32/ResourceFile.h"

#include "platform/win32/detail/ByteCursor.h"

namespace tvx {
namespace {

using detail::ByteCursor;

constexpr std::size_t kMinimumHeaderSize = 32; // sizes, ordinal type and name, the fixed fields

NameOrOrdinal readNameOrOrdinal(ByteCursor& in) {
    NameOrOrdinal value;
    const WORD first = in.u16();
    if (first == 0xFFFF) {
        value.isOrdinal = true;
        value.ordinal = in.u16();
    } else if (first != 0) {
        // The unit already read is the name's first character, so it goes back in front.
        value.name = static_cast<char16_t>(first);
        value.name += in.wideString();
    } else {
        value.isOrdinal = true; // an ordinal 0 marks the leading empty entry
    }
    return value;
}

} // namespace

std::optional<std::vector<ResourceEntry>> ParseResourceFile(std::span<const std::byte> bytes,
                                                            std::string* error) {
    std::vector<ResourceEntry> entries;
    ByteCursor in(bytes);
    while (in.remaining() > 0) {
        const std::size_t start = in.offset();
        const DWORD dataSize = in.u32();
        const DWORD headerSize = in.u32();
        // Subtracting avoids the overflow that adding large sizes could cause, and headerSize is
        // tested first so the second difference cannot go below zero. With 100 bytes left and a
        // header of 32, dataSize may be up to 68.
        if (!in || headerSize < kMinimumHeaderSize || headerSize > bytes.size() - start ||
            dataSize > (bytes.size() - start - headerSize)) {
            if (error != nullptr) {
                *error = "resource file, byte " + std::to_string(start) +
                         ": entry larger than the rest of the file";
            }
            return std::nullopt;
        }
        // Ends where the header ends, so no field can be read from the data.
        ByteCursor header(bytes.first(start + headerSize), in.offset());
        ResourceEntry entry;
        entry.type = readNameOrOrdinal(header);
        entry.name = readNameOrOrdinal(header);
        header.align(4);
        header.u32(); // DataVersion
        header.u16(); // MemoryFlags
        entry.language = header.u16();
        header.u32(); // Version
        header.u32(); // Characteristics
        if (!header) {
            if (error != nullptr) {
                *error = "resource file, byte " + std::to_string(start) + ": header ends early";
            }
            return std::nullopt;
        }
        // Placed by headerSize, not by where the cursor stopped.
        entry.data = bytes.subspan(start + headerSize, dataSize);
        const bool leadingEmpty = dataSize == 0 && entry.type.isOrdinal && entry.type.ordinal == 0;
        if (!leadingEmpty) {
            entries.push_back(entry);
        }
        in = ByteCursor(bytes, start + headerSize + dataSize);
        // The last entry may lack padding.
        if (in.remaining() > 0) {
            in.align(4);
        }
    }
    return entries;
}

} // namespace tvx

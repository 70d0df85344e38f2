// Archive bytes written out by hand, and archives over memory, for tests of the bytes the system
// stores and reads.
#pragma once

#include "platform/mfc/CArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace tvx::test {

using Bytes = std::vector<std::byte>;

Bytes B(std::initializer_list<int> values);
Bytes Ascii(std::string_view text);
Bytes Utf16le(std::u16string_view text);

template <class T> Bytes LittleEndian(T value) {
    Bytes out(sizeof value);
    std::memcpy(out.data(), &value, sizeof value); // the test machine is little-endian, as the archive
    return out;
}
inline Bytes I32(std::int32_t v) {
    return LittleEndian(v);
}
inline Bytes F32(float v) {
    return LittleEndian(v);
}
inline Bytes F64(double v) {
    return LittleEndian(v);
}

Bytes operator+(Bytes a, const Bytes& b);

// A CString of ASCII text shorter than 255 characters: FF FE FF, BYTE length, UTF-16LE.
Bytes WideString(std::string_view text);
// The tag of a class the archive has not written before (schema 0): FFFF, WORD schema, WORD
// length, name.
Bytes NewClass(std::string_view name);

// The bytes a storing archive writes.
Bytes Store(const std::function<void(CArchive&)>& write);

// Runs `read` on a loading archive over the bytes.
void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read);

// The cause of the archive error that `read` raises on the bytes, or none.
CArchiveException::Cause LoadFailure(const Bytes& bytes, const std::function<void(CArchive&)>& read);

} // namespace tvx::test

// Little-endian field bytes for writing expected record layouts by hand.
#pragma once

#include "platform/mfc/testing/ArchiveBytes.h"

#include <cstring>
#include <string>

namespace tvx::test {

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

// A wide string of ASCII text shorter than 255 characters: FF FE FF, BYTE length, UTF-16LE.
inline Bytes WideString(std::string_view text) {
    return B({0xFF, 0xFE, 0xFF, static_cast<int>(text.size())}) +
           Utf16le(std::u16string(text.begin(), text.end()));
}

} // namespace tvx::test

// Field bytes of the point-cloud records for writing expected record layouts by hand.
#pragma once

#include "platform/mfc/testing/ArchiveBytes.h"

#include <string>

namespace tvx::test {

// A wide string of ASCII text shorter than 255 characters: FF FE FF, BYTE length, UTF-16LE.
inline Bytes WideString(std::string_view text) {
    return B({0xFF, 0xFE, 0xFF, static_cast<int>(text.size())}) +
           Utf16le(std::u16string(text.begin(), text.end()));
}

} // namespace tvx::test

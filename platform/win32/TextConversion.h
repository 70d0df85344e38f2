// The one place where text changes encoding. Narrow text in the system is UTF-8, wide text UTF-16
// (char16_t), and 8-bit text of the platform's ANSI code page is Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace tvx {

// UTF-16 to UTF-8. A lone surrogate is kept as its own three-byte sequence (the generalised UTF-8
// form), so that any UTF-16 text survives a round trip through UTF-8 unchanged.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; the inverse of Utf16ToUtf8. A byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// One Windows-1252 byte to its UTF-16 code unit. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, as the platform does.
char16_t Cp1252ToUtf16(unsigned char byte);

// Windows-1252 text to UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);

// Windows-1252 text to UTF-16.
std::u16string Cp1252ToUtf16(std::string_view bytes);

// UTF-16 to Windows-1252. A code unit the code page cannot hold becomes '?', as the platform's
// default character.
std::string Utf16ToCp1252(std::u16string_view text);

} // namespace tvx

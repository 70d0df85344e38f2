/*
 * Converts GUIDs to and from their braced text of 38 characters. Both readers first make sure of
 * the exact length and then share one template, which checks the text against a shape and fills
 * the fields. They differ in how they report bad text: one gives only a zero GUID, the other a
 * failure code as well.
 */
#include "platform/com/ComTypes.h"

#include <cstdio>
#include <cstring>

const IID IID_IUnknown = GuidFromText("{00000000-0000-0000-C000-000000000046}");
const IID IID_IClassFactory = GuidFromText("{00000001-0000-0000-C000-000000000046}");
const IID IID_IRunnableObject = GuidFromText("{00000126-0000-0000-C000-000000000046}");

namespace {

constexpr HRESULT kClassString = static_cast<HRESULT>(0x800401F3u); // CO_E_CLASSSTRING

int hexDigit(int c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The 32 hexadecimal digits of the braced form, or false.
template <class Char> bool parse(const Char* text, GUID& guid) {
    // A dot stands for a hexadecimal digit; every other character must appear as it is. The loop
    // leaves out the array's terminator, which the check after it covers.
    static constexpr char kShape[] = "{........-....-....-....-............}";
    std::uint8_t bytes[16] = {};
    int nibble = 0;
    for (std::size_t i = 0; i + 1 < sizeof kShape; ++i) {
        const auto c = static_cast<int>(text[i]);
        if (kShape[i] != '.') {
            if (c != kShape[i]) {
                return false;
            }
            continue;
        }
        const int digit = c > 0x7F ? -1 : hexDigit(c);
        if (digit < 0) {
            return false;
        }
        // Two digits share a byte, the high one first: "A7" makes it 0x0A, then 0xA7.
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] << 4 | digit);
        ++nibble;
    }
    if (text[sizeof kShape - 1] != 0) {
        return false;
    }
    // The text has the most significant digits first, so shifting gives the same number on any
    // byte order: 06 17 A6 CE becomes 0x0617A6CE.
    guid.Data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                 static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    guid.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    guid.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(guid.Data4, bytes + 8, 8);
    return true;
}

} // namespace

bool operator==(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

std::string GuidText(const GUID& g) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return text;
}

GUID GuidFromText(const char* text) {
    GUID guid;
    if (text == nullptr || std::strlen(text) != 38 || !parse(text, guid)) {
        return GUID{};
    }
    return guid;
}

HRESULT CLSIDFromString(const WCHAR* text, CLSID* clsid) {
    if (clsid == nullptr) {
        return E_INVALIDARG;
    }
    std::size_t length = 0;
    // Counting stops at 39, which is enough to know that the text is too long without scanning the
    // rest of it.
    while (text != nullptr && length < 39 && text[length] != 0) {
        ++length;
    }
    GUID guid;
    if (text == nullptr || length != 38 || !parse(text, guid)) {
        *clsid = GUID{};
        return kClassString;
    }
    *clsid = guid;
    return S_OK;
}

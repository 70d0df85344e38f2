// One point of a converted cloud. In memory: x, y, z, tag, red, green, blue; in the archive
// (28 bytes): x, y, z as doubles, then red, green, blue, then the tag.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>

class CArchive;

struct tvxE57Point {
    static constexpr std::size_t kArchiveSize = 28;

    double x = 0;
    double y = 0;
    double z = 0;
    BYTE tag = 0x11; // never changed by the conversions
    BYTE red = 255;
    BYTE green = 255;
    BYTE blue = 255;

    void Serialize(CArchive& ar);
    // The archive form, into or out of kArchiveSize bytes.
    void Pack(std::byte* out) const;
    void Unpack(const std::byte* in);

    friend bool operator==(const tvxE57Point&, const tvxE57Point&) = default;
};

/*
 * Converts a point to and from its packed archive bytes. Serialize uses the same Pack and Unpack
 * that a caller with many points can run over a larger buffer.
 */
#include "pointcloud/records/tvxE57Point.h"

#include "platform/mfc/CArchive.h"

#include <cstring>

void tvxE57Point::Pack(std::byte* out) const {
    std::memcpy(out, &x, 8);
    std::memcpy(out + 8, &y, 8);
    std::memcpy(out + 16, &z, 8);
    // The tag goes last here although it precedes the colours in memory, so the fields are copied
    // one by one: 3 x 8 + 4 = 28 bytes.
    out[24] = std::byte{red};
    out[25] = std::byte{green};
    out[26] = std::byte{blue};
    out[27] = std::byte{tag};
}

void tvxE57Point::Unpack(const std::byte* in) {
    std::memcpy(&x, in, 8);
    std::memcpy(&y, in + 8, 8);
    std::memcpy(&z, in + 16, 8);
    red = static_cast<BYTE>(in[24]);
    green = static_cast<BYTE>(in[25]);
    blue = static_cast<BYTE>(in[26]);
    tag = static_cast<BYTE>(in[27]);
}

void tvxE57Point::Serialize(CArchive& ar) {
    std::byte bytes[kArchiveSize];
    if (ar.IsStoring()) {
        Pack(bytes);
        ar.Write(bytes, kArchiveSize);
    } else {
        ar.ReadExact(bytes, kArchiveSize);
        Unpack(bytes);
    }
}

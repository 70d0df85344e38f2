/*
 * Saves and loads three sets of switches, each record opening with a version byte followed by its
 * flags. One Serialize handles both directions, so the order of flags in each call is the archive
 * layout and must stay as it is. In DHFlags the version read back decides which of the later flags
 * the record holds.
 */
#include "robotics/FlagRecords.h"

#include "platform/mfc/CArchive.h"

#include <initializer_list>

IMPLEMENT_SERIAL(DHFlags, CObject, 0)
IMPLEMENT_SERIAL(HRFlags, CObject, 0)
IMPLEMENT_SERIAL(SixDOFFlags, CObject, 0)

namespace {

// One byte per flag; any non-zero byte reads as true.
void serializeBools(CArchive& ar, std::initializer_list<bool*> flags) {
    for (bool* flag : flags) {
        if (ar.IsStoring()) {
            ar << BYTE{*flag ? BYTE{1} : BYTE{0}};
        } else {
            BYTE value = 0;
            ar >> value;
            *flag = value != 0;
        }
    }
}

BYTE serializeVersion(CArchive& ar, BYTE written) {
    if (ar.IsStoring()) {
        ar << written;
        return written;
    }
    BYTE version = 0;
    ar >> version;
    return version;
}

} // namespace

void DHFlags::Serialize(CArchive& ar) {
    // Storing returns 2, so both later blocks run; a version 1 record holds five flags and leaves
    // fx and fy as they were.
    const BYTE version = serializeVersion(ar, 2);
    serializeBools(ar, {&alpha, &a, &d, &theta});
    if (version >= 1) {
        serializeBools(ar, {&fz});
    }
    if (version >= 2) {
        serializeBools(ar, {&fx, &fy});
    }
}

void HRFlags::Serialize(CArchive& ar) {
    // The byte must be consumed on loading even though nothing branches on it, or the flags would
    // be read one byte early.
    serializeVersion(ar, 0);
    serializeBools(ar, {&alpha, &beta, &l, &m, &theta, &fz});
}

void SixDOFFlags::Serialize(CArchive& ar) {
    serializeVersion(ar, 0);
    for (int* flag : {&x, &y, &z, &rx, &ry, &rz}) {
        if (ar.IsStoring()) {
            ar << LONG{*flag};
        } else {
            ar >> *flag;
        }
    }
}

void SixDOFFlags::SetAll(bool value) {
    x = y = z = rx = ry = rz = value ? 1 : 0;
}

void SixDOFFlags::SetXYZOnly() {
    x = y = z = 1;
    rx = ry = rz = 0;
}

// One call that stores a field into a storing archive or loads it from a loading one, so that a
// record's Serialize names each field once, in wire order.
#pragma once

#include "platform/mfc/CArchive.h"

namespace tvx {

template <class T> void Exchange(CArchive& ar, T& value) {
    if (ar.IsStoring()) {
        ar << value;
    } else {
        ar >> value;
    }
}

template <class T, class... Rest> void Exchange(CArchive& ar, T& first, Rest&... rest) {
    Exchange(ar, first);
    Exchange(ar, rest...);
}

// The leading version byte of a record: written as `stored`, returned as read when loading.
inline BYTE ExchangeVersion(CArchive& ar, BYTE stored) {
    BYTE version = stored;
    Exchange(ar, version);
    return version;
}

} // namespace tvx

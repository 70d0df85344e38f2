// The records the device framework fills when it enumerates adapters, gateways and ports.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix {

// An adapter or a gateway: its 64-bit id or address (low 32-bit word first) and its name, UTF-16,
// zero-terminated when it is shorter than 256 characters.
struct Record {
    DWORD low;
    DWORD high;
    WCHAR name[256];
};
static_assert(sizeof(Record) == 520);

// A port: callers read only its first 32-bit word, the id OpenPort takes.
struct PortRecord {
    DWORD id;
    BYTE rest[1024];
};
static_assert(sizeof(PortRecord) == 1028);

} // namespace Quorix

// One call a simulated framework received, as it records it.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Sim::Gateway {

struct ParameterCall {
    enum class Kind { Read, Write, Command, OpenPort };

    Kind kind = Kind::Read;
    std::size_t adapter = 0; // index of the adapter in the scenario
    DWORD addressLow = 0;
    DWORD addressHigh = 0;
    DWORD id = 0;   // the parameter, or the port of OpenPort
    DWORD size = 0; // the size asked or written, or the baud rate of OpenPort
    std::optional<DWORD> index;
    bool outLengthAsked = false;
    std::vector<BYTE> bytes; // read: the bytes handed back; write: the bytes received
    bool ok = false;
};

// The call as one JSON line: {"call":"write","id":201,"size":4,"index":null,"ok":true,"hex":"c0a80064"},
// {"call":"command","id":8000,"ok":true}. The password's bytes (parameter 1700) show as "secret":true.
std::string CallLine(const ParameterCall& call);

} // namespace Sim::Gateway

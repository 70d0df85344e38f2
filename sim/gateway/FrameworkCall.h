// A call on the simulated framework's control, adapters and gateways themselves (enumerations, opens
// and releases), as it records them beside the parameter calls.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <string>

namespace Sim::Gateway {

struct FrameworkCall {
    enum class Kind {
        EnumerateAdapters,
        OpenAdapter,
        ReleaseAdapter,
        EnumerateGateways,
        OpenGateway,
        ReleaseGateway
    };

    Kind kind = Kind::EnumerateAdapters;
    std::size_t parameterCallsBefore = 0; // how many parameter calls were recorded before this one
    DWORD low = 0;                        // the adapter id or gateway address asked for
    DWORD high = 0;
    DWORD count = 0; // what an enumeration returned
    bool ok = true;  // whether an open gave an object
};

// The call as one JSON line: {"call":"enumerateAdapters","count":1},
// {"call":"openAdapter","id":"0x100000001","ok":true}, {"call":"releaseGateway","address":"0xc0a80064"}.
std::string FrameworkCallLine(const FrameworkCall& call);

} // namespace Sim::Gateway

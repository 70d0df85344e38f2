// Faults scripted on one device: each hits the replies to one command or the memory transfers of one
// DSP block, for the next count calls or for all.
#pragma once

#include "platform/win32/WinTypes.h"

#include <optional>
#include <vector>

namespace Sim::Projector {

enum class FaultKind {
    NoAnswer, // FALSE, last error 121, after the call's time-out
    Damaged,  // bit 0 of the first byte the reply's check covers inverted, the check left as it was
    Refused,  // the device answers 0x15 alone
    Decode,   // DecodeReply of the reply fails
};

struct FaultTarget {
    bool memory = false; // a DSP block rather than a command
    DWORD value = 0;     // the command byte or the DSP address
    bool operator==(const FaultTarget&) const = default;
};

class Faults {
public:
    // count empty: every call.
    void Add(FaultKind kind, FaultTarget target, std::optional<unsigned> count);
    // The fault of that kind that hits this call, counted down; none when no fault hits it.
    bool Take(FaultKind kind, FaultTarget target);

private:
    struct Fault {
        FaultKind kind;
        FaultTarget target;
        std::optional<unsigned> remaining;
    };
    std::vector<Fault> m_faults;
};

} // namespace Sim::Projector

// What the simulated port records: one entry per port call and one per protocol violation, numbered
// in one sequence.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Sim::Projector {

struct PortCall {
    std::string call; // the operation's name, e.g. "Transact"
    BYTE address = 0;
    std::optional<std::vector<BYTE>> sent;
    std::optional<DWORD> replyLength;
    std::optional<std::vector<BYTE>> reply;
    std::optional<DWORD> timeoutMs;
    std::optional<DWORD> dsp;
    std::optional<DWORD> wordCount;
    std::optional<DWORD> secondTimeoutMs;
    std::optional<std::vector<BYTE>> data;
    std::optional<DWORD> blockSize;
    std::optional<std::u16string> path;
    std::optional<std::uint64_t> bytes;
    bool ok = false;
    DWORD lastError = 0;
    bool mutexHeld = false;
};

struct PortEvent {
    std::uint64_t seq = 0;
    // Milliseconds on the port's clock when the call began.
    std::uint64_t t = 0;
    // Threads numbered from 1 in the order they first called the port.
    unsigned thread = 0;
    // A call, or a violation with its text.
    std::optional<PortCall> call;
    std::string violation;
};

} // namespace Sim::Projector

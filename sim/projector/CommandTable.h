// The commands a KST projector answers: frame and reply lengths and the firmware that has them.
#pragma once

#include "platform/win32/WinTypes.h"

#include <optional>

namespace Sim::Projector {

inline constexpr BYTE commandStop = 0x00;
inline constexpr BYTE commandStatus = 0x01;
inline constexpr BYTE commandRemoteStatus = 0x02;
inline constexpr BYTE commandTrackingState = 0x03;
inline constexpr BYTE commandWatchdog = 0x04;
inline constexpr BYTE commandStatusEx = 0x05;
inline constexpr BYTE commandIdentification = 0x10;
inline constexpr BYTE commandMainboard = 0x11;
inline constexpr BYTE commandChecksums = 0x12;
inline constexpr BYTE commandSearch = 0x22;
inline constexpr BYTE commandSearchEx = 0x23;
inline constexpr BYTE commandFrameOlder = 0x30;
inline constexpr BYTE commandFrameNewer = 0x31;
inline constexpr BYTE commandReset = 0xFF;

inline constexpr BYTE acknowledge = 0x06;
inline constexpr BYTE refusal = 0x15;

struct CommandSpec {
    BYTE command;
    // 0 for a trajectory frame, whose length its header gives.
    DWORD frameLength;
    DWORD replyLength;
    // The firmware versions (× 100) that have the command.
    unsigned firstFirmware;
    unsigned lastFirmware;
};

std::optional<CommandSpec> FindCommand(BYTE command);

} // namespace Sim::Projector

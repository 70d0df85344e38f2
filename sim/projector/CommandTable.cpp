/*
 * Finds a command byte by linear search in a fixed table and returns a copy of its row, or nothing
 * when no row has it. The firmware is not compared here; that is left to the caller.
 */
#include "sim/projector/CommandTable.h"

#include <algorithm>
#include <array>

namespace Sim::Projector {

namespace {

constexpr unsigned any = 0xFFFF;

// The last two columns are inclusive: commandSearch ends at 214 and commandSearchEx starts at 215,
// so no version has both.
constexpr std::array<CommandSpec, 14> commands{{
    {commandStop, 1, 0, 0, any},
    {commandStatus, 1, 2, 0, any},
    {commandRemoteStatus, 1, 3, 0, any},
    {commandTrackingState, 1, 7, 0, any},
    {commandWatchdog, 7, 1, 213, any},
    {commandStatusEx, 1, 3, 213, any},
    {commandIdentification, 1, 24, 0, any},
    {commandMainboard, 1, 51, 213, any},
    {commandChecksums, 1, 54, 0, any},
    {commandSearch, 9, 1, 0, 214},
    {commandSearchEx, 21, 1, 215, any},
    {commandFrameOlder, 0, 1, 0, any},
    {commandFrameNewer, 0, 1, 213, any},
    {commandReset, 1, 0, 0, any},
}};

} // namespace

std::optional<CommandSpec> FindCommand(BYTE command) {
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const CommandSpec& c) { return c.command == command; });
    return found != commands.end() ? std::optional(*found) : std::nullopt;
}

} // namespace Sim::Projector

// The device transactions of a port log counted by command byte, within a span of virtual time.
#pragma once

#include "sim/projector/PortEvent.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Sim::Projector {

// Transact calls that began at fromMs or later and before toMs, by their frame's first byte.
std::map<BYTE, unsigned> CountCommands(const std::vector<PortEvent>& events, std::uint64_t fromMs = 0,
                                       std::uint64_t toMs = UINT64_MAX);

} // namespace Sim::Projector

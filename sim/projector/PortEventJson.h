// The simulated port's events as JSON Lines: {"event":"port",...} per call, {"event":"violation",...}
// per protocol violation.
#pragma once

#include "sim/projector/PortEvent.h"

#include <string>

namespace Sim::Projector {

std::string PortEventLine(const PortEvent& event);

} // namespace Sim::Projector

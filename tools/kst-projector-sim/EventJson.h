// The simulated port's events as JSON Lines: {"event":"port",...} per call, {"event":"violation",...}
// per protocol violation.
#pragma once

#include "sim/projector/PortEvent.h"

#include <string>

namespace KstProjectorSim {

std::string EventLine(const Sim::Projector::PortEvent& event);

} // namespace KstProjectorSim

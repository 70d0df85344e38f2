// A pattern as an SVG picture: with the scene of a registered projector each point at its beam in
// degrees inside the ±30 degree field, else at its X and Y; points outside the field are red.
#pragma once

#include "sim/laserguide/Scene.h"

#include <array>
#include <string>
#include <vector>

namespace tvx::sim::laserguide {

std::string PatternSvg(const std::vector<std::vector<std::array<double, 3>>>& plies, const Scene* registered);

} // namespace tvx::sim::laserguide

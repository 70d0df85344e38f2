// A picture of a frame the simulated projector accepted, in device angles: PHI to the right, THETA
// up, the ±45° field as a box. Lit moves are drawn in their laser's colour (red, green, both:
// yellow), blanked moves dashed grey, and the targets the projector can see are circles.
#pragma once

#include "sim/projector/SearchModel.h"
#include "sim/projector/TrajectoryFrame.h"

#include <array>
#include <optional>
#include <ostream>
#include <vector>

namespace Sim::Kst {

void WriteFrameSvg(const Sim::Projector::TrajectoryFrame& frame,
                   const std::vector<Sim::Projector::Angles>& targets, std::ostream& out);

// Where the projector at that pose sees a world point (millimetres); nothing behind it.
std::optional<Sim::Projector::Angles> SeenAt(const Sim::Projector::Pose& pose,
                                             const std::array<double, 3>& point);

} // namespace Sim::Kst

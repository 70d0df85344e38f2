// A generated project: C cameras x S stations x I image points, O object points and K clouds of P points,
// with labels "P<n>", image files "cam<c>_st<s>.tif" and numbers from a seeded std::mt19937_64.
#pragma once

#include "photogrammetry/GPhotogrammetryProject.h"

#include <cstdint>

namespace KelvoDump {

struct ProjectShape {
    std::uint32_t cameras = 0, stations = 0, imagePoints = 0, objectPoints = 0, clouds = 0, cloudPoints = 0;
};

GPhotogrammetryProject GenerateProject(const ProjectShape& shape, std::uint64_t seed);

} // namespace KelvoDump

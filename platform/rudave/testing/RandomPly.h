// Seeded random plies for the filter tests and the benchmark: a walk in the plane with straight
// runs, sharp turns and near-duplicate points, open or closed (the last point repeats the first).
#pragma once

#include "platform/rudave/Vector.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace PlyFilters::testing {

inline std::vector<Vector> RandomPly(std::uint32_t seed, std::size_t count, bool closed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Vector> ply;
    ply.reserve(count);
    Vector at(0, 0, 0);
    double headingRad = 0.0;
    const bool closing = closed && count > 1;
    const std::size_t walked = closing ? count - 1 : count;
    while (ply.size() < walked) {
        const double kind = unit(random);
        if (kind < 0.15) {
            headingRad += (unit(random) - 0.5) * 5.0; // a sharp turn or a reversal
        } else if (kind < 0.6) {
            headingRad += (unit(random) - 0.5) * 0.05; // a nearly straight run
        }
        double stepLength = 0.2 + unit(random) * 2.0;
        if (unit(random) < 0.1) {
            stepLength = unit(random) < 0.5 ? 0.0 : 1e-4 * unit(random); // a duplicate or nearly one
        }
        at += Vector(std::cos(headingRad), std::sin(headingRad), 0.0) * stepLength;
        ply.push_back(at);
    }
    if (closing) {
        ply.push_back(ply.front());
    }
    return ply;
}

} // namespace PlyFilters::testing

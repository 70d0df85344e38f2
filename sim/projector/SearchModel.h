// Where a simulated projector finds targets: at device angles, or world points seen through a pose
// and angle scaling (q = R p + t, the projector looking along its -z axis; PHI = atan2(q.x, -q.z) / sP,
// THETA = atan2(q.y, -q.z) / sT).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace Sim::Projector {

struct Angles {
    double phi = 0.0;
    double theta = 0.0;
};

struct Pose {
    std::array<double, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1}; // row by row
    std::array<double, 3> translation{0, 0, -2000};
    double phiScaling = 0.017453292519943295; // radians per device degree
    double thetaScaling = 0.017453292519943295;
};

class SearchModel {
public:
    void AddTarget(Angles angles) { m_targets.push_back(angles); }
    void AddWorldTarget(const std::array<double, 3>& point) { m_worldPoints.push_back(point); }
    void SetPose(const Pose& pose) { m_pose = pose; }
    // Normal noise of sigma device degrees on each found angle, from a generator with that seed.
    void SetNoise(double sigma, std::uint32_t seed);

    // The nearest target within radius of start that lies in front and strictly inside ±44°.
    std::optional<Angles> Find(Angles start, double radius);

private:
    std::optional<Angles> Seen(const std::array<double, 3>& point) const;

    std::vector<Angles> m_targets;
    std::vector<std::array<double, 3>> m_worldPoints;
    Pose m_pose;
    double m_noise = 0.0;
    std::mt19937 m_random;
};

// Device degrees as an angle word (90/65536 degree a step) and the signed fraction byte (1/256 step)
// of the rest.
struct AngleSteps {
    std::int16_t word;
    std::int8_t fraction;
};
AngleSteps ToAngleWord(double degrees);
// Angle word (and fraction byte) of a frame to degrees.
double FromAngleWord(std::int16_t word, std::int8_t fraction = 0);

} // namespace Sim::Projector

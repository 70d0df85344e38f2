// What the simulated LaserGuide component knows of the world: the projector's address and pose
// (world to projector: P = R·X + t), its focus range, version, search radius and alignment
// tolerance, and the named targets. Read from an INI text:
//   [projector] address=10.0.0.7  rotation=r11 r12 r13 r21 r22 r23 r31 r32 r33  translation=x y z
//               focus=MIN MAX CURRENT  version=SIM 1.0  searchRadius=3  alignTolerance=0.05
//   [targets]   NAME=X Y Z
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvx::sim::laserguide {

struct Beam {
    double x = 0.0; // degrees
    double y = 0.0;
};

struct SceneTarget {
    std::string name;
    std::array<double, 3> position{};
};

// The beam field is ±30 degrees on both axes.
inline constexpr double kFieldDeg = 30.0;

struct Scene {
    std::string address; // empty: GoOnline finds any
    std::array<double, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::array<double, 3> translation{0, 0, 100};
    short focusMin = 5;
    short focusMax = 50;
    short focusCurrent = 15;
    std::string version = "SIM 1.0";
    double searchRadius = 3.0;
    double alignTolerance = 0.05;
    std::vector<SceneTarget> targets;

    // (atan2(Px, Pz), atan2(Py, Pz)) in degrees of P = R·X + t.
    Beam BeamOf(const std::array<double, 3>& world) const;
};

bool InField(const Beam& beam);

// The scene of an INI text; nothing, with the reason in error, when a value is malformed.
std::optional<Scene> ParseScene(std::string_view text, std::string& error);

} // namespace tvx::sim::laserguide

/*
 * Turns projector geometry into an SVG picture in device angles. SeenAt() carries a world point
 * into the projector's frame and gives the angles at which it appears; a list of such angles and
 * an accepted frame go into WriteFrameSvg(), which streams box, target circles and moves in that
 * order, so later shapes lie on top. SVG's y axis runs downwards, so theta is negated wherever it
 * is written.
 */
#include "sim/kst/FrameSvg.h"

#include <charconv>
#include <cmath>
#include <string>

namespace Sim::Kst {
namespace {

constexpr BYTE kRedLaser = 0x20;
constexpr BYTE kGreenLaser = 0x10;
constexpr double kField = 45.0;
constexpr double kStroke = 0.15;

// Writes at most eight significant digits without trailing zeros, so 1.0 becomes "1". Unlike
// stream output, to_chars ignores locale and stream settings, which keeps the decimal point a
// point.
std::string number(double value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 8);
    return std::string(digits, result.ptr);
}

// Expects flags with at least one laser on; without red it answers green.
const char* laserColour(BYTE flags) {
    const bool red = (flags & kRedLaser) != 0;
    const bool green = (flags & kGreenLaser) != 0;
    if (red && green) {
        return "#d0a000";
    }
    return red ? "#d00000" : "#00a000";
}

bool lit(BYTE flags) {
    return (flags & (kRedLaser | kGreenLaser)) != 0;
}

} // namespace

std::optional<Sim::Projector::Angles> SeenAt(const Sim::Projector::Pose& pose,
                                             const std::array<double, 3>& point) {
    double q[3];
    for (int r = 0; r < 3; ++r) {
        q[r] = pose.rotation[3 * r] * point[0] + pose.rotation[3 * r + 1] * point[1] +
               pose.rotation[3 * r + 2] * point[2] + pose.translation[r];
    }
    // The projector looks along its negative z axis. Written as a negation, the test also refuses
    // NaN, besides points at or behind the origin.
    if (!(q[2] < 0.0)) {
        return std::nullopt;
    }
    // The scalings are radians per device degree.
    return Sim::Projector::Angles{std::atan2(q[0], -q[2]) / pose.phiScaling,
                                  std::atan2(q[1], -q[2]) / pose.thetaScaling};
}

void WriteFrameSvg(const Sim::Projector::TrajectoryFrame& frame,
                   const std::vector<Sim::Projector::Angles>& targets, std::ostream& out) {
    // 2 * 45 + 10 is 100, so the view starts at -50 and leaves a margin of 5 around the box.
    const double side = 2 * kField + 10;
    out << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox=")" << number(-side / 2) << ' '
        << number(-side / 2) << ' ' << number(side) << ' ' << number(side) << R"(">)" << '\n';
    out << R"(<rect x="-45" y="-45" width="90" height="90" fill="none" stroke="#000000" stroke-width=")"
        << number(kStroke) << R"("/>)" << '\n';
    for (const Sim::Projector::Angles& target : targets) {
        out << R"(<circle cx=")" << number(target.phi) << R"(" cy=")" << number(-target.theta)
            << R"(" r="1" fill="none" stroke="#0000d0" stroke-width=")" << number(kStroke) << R"("/>)"
            << '\n';
    }
    // Comparing i + 1 avoids subtracting from an unsigned size: an empty frame or a single point
    // draws no line.
    for (std::size_t i = 0; i + 1 < frame.points.size(); ++i) {
        const Sim::Projector::FramePoint& from = frame.points[i];
        const Sim::Projector::FramePoint& to = frame.points[i + 1];
        // A move counts as lit only when both its ends are; its colour then comes from the end
        // point.
        const bool drawn = lit(from.flags) && lit(to.flags);
        out << R"(<line x1=")" << number(Sim::Projector::FromAngleWord(from.phi)) << R"(" y1=")"
            << number(-Sim::Projector::FromAngleWord(from.theta)) << R"(" x2=")"
            << number(Sim::Projector::FromAngleWord(to.phi)) << R"(" y2=")"
            << number(-Sim::Projector::FromAngleWord(to.theta)) << R"(" stroke=")"
            << (drawn ? laserColour(to.flags) : "#909090") << R"(" stroke-width=")" << number(kStroke) << '"';
        if (!drawn) {
            out << R"( stroke-dasharray=")" << number(4 * kStroke) << ' ' << number(3 * kStroke) << '"';
        }
        out << "/>\n";
    }
    out << "</svg>\n";
}

} // namespace Sim::Kst

/*
 * Picks the target nearest to a search's start angles and converts between degrees and the
 * device's angle words. World points are kept as given and go through the current pose at each
 * search, so a pose set after them still counts. Noise touches only the chosen angles, not the
 * choice.
 */
#include "sim/projector/SearchModel.h"

#include <algorithm>
#include <cmath>

namespace Sim::Projector {

namespace {

constexpr double wordsPerDegree = 65536.0 / 90.0;
constexpr double rangeLimit = 44.0;

bool InRange(Angles a) {
    return std::abs(a.phi) < rangeLimit && std::abs(a.theta) < rangeLimit;
}

} // namespace

void SearchModel::SetNoise(double sigma, std::uint32_t seed) {
    m_noise = sigma;
    m_random.seed(seed);
}

std::optional<Angles> SearchModel::Seen(const std::array<double, 3>& p) const {
    const auto& r = m_pose.rotation;
    const auto& t = m_pose.translation;
    const double x = r[0] * p[0] + r[1] * p[1] + r[2] * p[2] + t[0];
    const double y = r[3] * p[0] + r[4] * p[1] + r[5] * p[2] + t[1];
    const double distance = -(r[6] * p[0] + r[7] * p[1] + r[8] * p[2] + t[2]);
    if (!(distance > 0.0)) {
        return std::nullopt; // behind the projector
    }
    return Angles{std::atan2(x, distance) / m_pose.phiScaling, std::atan2(y, distance) / m_pose.thetaScaling};
}

std::optional<Angles> SearchModel::Find(Angles start, double radius) {
    std::vector<Angles> candidates = m_targets;
    for (const auto& point : m_worldPoints) {
        if (const auto seen = Seen(point)) {
            candidates.push_back(*seen);
        }
    }
    std::optional<Angles> nearest;
    double nearestDistance = 0.0;
    for (const Angles& candidate : candidates) {
        const double distance = std::hypot(candidate.phi - start.phi, candidate.theta - start.theta);
        // The strict less-than keeps the first of two equally near targets, and device angles
        // stand before world points in the list.
        if (InRange(candidate) && distance <= radius && (!nearest || distance < nearestDistance)) {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    if (nearest && m_noise > 0.0) {
        // A new distribution each time carries no spare value over, so the seed and the order of
        // hits fix the noise.
        std::normal_distribution<double> noise(0.0, m_noise);
        nearest->phi += noise(m_random);
        nearest->theta += noise(m_random);
    }
    return nearest;
}

AngleSteps ToAngleWord(double degrees) {
    // 10 degrees is 7281.78 steps, which gives word 7282 and fraction -57 for the rest of -0.22
    // step.
    const double steps = std::clamp(degrees * wordsPerDegree, -32768.0, 32767.0);
    const double word = std::round(steps);
    // A rest of half a step can round to 128, one more than the signed byte holds.
    const double fraction = std::clamp(std::round((steps - word) * 256.0), -128.0, 127.0);
    return {static_cast<std::int16_t>(word), static_cast<std::int8_t>(fraction)};
}

double FromAngleWord(std::int16_t word, std::int8_t fraction) {
    return (word + fraction / 256.0) / wordsPerDegree;
}

} // namespace Sim::Projector

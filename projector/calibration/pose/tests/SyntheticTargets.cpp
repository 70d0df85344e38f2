/*
 * Supplies the known pose, the target shapes and the readings from which the pose tests start. A
 * target is moved by the pose, its two folded angles are divided by the scales, noise is added if
 * asked for, and the sum is rounded to the resolution of a stored angle. Random values come from
 * generators seeded by the caller, so equal arguments give equal data.
 */
#include "projector/calibration/pose/tests/SyntheticTargets.h"

#include "projector/calibration/pose/PoseMath.h"

#include <cmath>
#include <numbers>
#include <random>

namespace Quorix::Device::Projector {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Rounds to steps of 90 / 2^24 degrees, about 5.4e-6, and then to float precision. 45 degrees is
// exactly 8388608 steps and comes back unchanged.
double asStored(double degrees) {
    const double steps = std::round(degrees * 65536.0 / 90.0 * 256.0);
    return static_cast<float>(steps / 256.0 * 90.0 / 65536.0);
}

} // namespace

Geometry::CRotation3D SampleRotation() {
    return {10.0 * kDegree, -5.0 * kDegree, 3.0 * kDegree};
}

Geometry::CVector3D SampleTranslation() {
    return {-1000.0, -500.0, -3000.0};
}

std::vector<Geometry::CVector3D> Plate4() {
    return {{0.0, 0.0, 0.0}, {2000.0, 0.0, 0.0}, {2000.0, 1000.0, 0.0}, {0.0, 1000.0, 0.0}};
}

std::vector<Geometry::CVector3D> Box8() {
    std::vector<Geometry::CVector3D> box = Plate4();
    // Loops over a fresh plate, not over the box, because growing a vector while iterating over it
    // would invalidate the iterators.
    for (const Geometry::CVector3D& p : Plate4()) {
        box.emplace_back(p.x, p.y, 1000.0);
    }
    return box;
}

std::vector<Geometry::CVector3D> RandomTargets(int count, double depth, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Geometry::CVector3D> targets;
    for (int k = 0; k < count; ++k) {
        const double x = 2000.0 * unit(random);
        const double y = 1000.0 * unit(random);
        // With a depth of 0 all targets lie in the plane z = 0. The third number is drawn even
        // then, so a seed gives the same x and y for any depth.
        targets.emplace_back(x, y, depth * unit(random));
    }
    return targets;
}

std::vector<MeasuredPoint> Measure(const std::vector<Geometry::CVector3D>& targets, const Measurement& m) {
    std::mt19937_64 random(m.seed);
    // Drawn only when there is noise (a deviation of 0 is not a distribution).
    std::normal_distribution<double> noise(0.0, m.noise > 0.0 ? m.noise : 1.0);
    std::vector<MeasuredPoint> points;
    for (const Geometry::CVector3D& p : targets) {
        const Geometry::CVector3D q = m.rotation * p + m.translation;
        const double phi = FoldedAngle(std::atan2(q.x, -q.z)) / m.scalePhi;
        const double theta = FoldedAngle(std::atan2(q.y, -q.z)) / m.scaleTheta;
        const double phiNoise = m.noise > 0.0 ? noise(random) : 0.0;
        const double thetaNoise = m.noise > 0.0 ? noise(random) : 0.0;
        points.push_back({p, asStored(phi + phiNoise), asStored(theta + thetaNoise)});
    }
    return points;
}

// Packs each angle as a signed 16-bit word, high byte first, plus a signed byte of 1/256 steps.
// The word has to fit a SHORT, so angles must stay within about -45 .. 45 degrees.
void StoreAngles(Tracking::CPoint& record, double phi, double theta) {
    BYTE* data = record.GetData();
    const auto store = [data](int wordByte, int fractionByte, double degrees) {
        const long n = std::lround(degrees * 65536.0 / 90.0 * 256.0);
        // Adding 128 rounds to the nearest word and keeps the remainder within -128 .. 127: n =
        // 400 gives word 2 and remainder -112. Using floor makes this hold for negative angles
        // too: n = -200 gives -1 and 56.
        const long word = static_cast<long>(std::floor((n + 128) / 256.0));
        const auto bits = static_cast<WORD>(static_cast<SHORT>(word));
        data[wordByte] = static_cast<BYTE>(bits >> 8);
        data[wordByte + 1] = static_cast<BYTE>(bits);
        data[fractionByte] = static_cast<BYTE>(static_cast<signed char>(n - 256 * word));
    };
    store(1, 5, phi);
    store(3, 6, theta);
    record.SetStatus(0x0D);
}

// The common start of the fits: readings in degrees and the targets on the negative z side, as in
// the sample pose. Tests change single fields afterwards.
PoseFit DefaultFit() {
    PoseFit fit;
    fit.translation = {0.0, 0.0, -2000.0};
    fit.scalePhi = kDegree;
    fit.scaleTheta = kDegree;
    return fit;
}

} // namespace Quorix::Device::Projector

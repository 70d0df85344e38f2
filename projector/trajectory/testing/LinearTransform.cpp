/*
 * Turns world points into angle words by adding the translation, then tests them against the area
 * box, so that tests can work out words by hand. The area is held in words after the shift, so a
 * new pose moves the world under the box and not the box itself. ClipSegment moves the ends onto
 * the box first and then has WorldToDevice truncate them.
 */
#include "projector/trajectory/testing/LinearTransform.h"

#include <algorithm>
#include <cmath>

namespace Quorix::Device::Projector::Testing {

namespace {

using Geometry::CVector3D;

constexpr double kDegreesPerWord = 90.0 / 65536.0;

// One axis: the word, clamped to -32768 or 32767 and false outside [low, high].
SHORT Word(double value, double low, double high, bool& inside) {
    // Written as a negated comparison so that NaN, which fails it too, ends here and does not
    // reach the cast.
    if (!(value >= low)) {
        inside = false;
        return -32768;
    }
    if (!(value <= high)) {
        inside = false;
        return 32767;
    }
    // Truncation goes toward zero, so 99.68 gives 99. The clamp matters when the area is wider
    // than a SHORT, where the cast would be undefined.
    return static_cast<SHORT>(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

// v inside [low, high], a bound itself when v lies within rounding of it.
double OntoArea(double v, double low, double high) {
    constexpr double kRounding = 1e-6;
    if (std::fabs(v - low) < kRounding) {
        return low;
    }
    if (std::fabs(v - high) < kRounding) {
        return high;
    }
    return std::clamp(v, low, high);
}

} // namespace

// 42 degrees give bounds of about 30583.5 words. Theta copies the phi bounds, which works because
// the phi members are declared first.
LinearTransform::LinearTransform(float maxAngle)
    : m_maxAngle(maxAngle), m_phiLow(-maxAngle / kDegreesPerWord), m_phiHigh(maxAngle / kDegreesPerWord),
      m_thetaLow(m_phiLow), m_thetaHigh(m_phiHigh) {}

void LinearTransform::SetArea(double phiLow, double phiHigh, double thetaLow, double thetaHigh) {
    m_phiLow = phiLow;
    m_phiHigh = phiHigh;
    m_thetaLow = thetaLow;
    m_thetaHigh = thetaHigh;
}

BOOL LinearTransform::WorldToDevice(const CVector3D& world, CDevicePoint& device) const {
    bool inside = true;
    device.SetPhi(Word(world.x + m_translation.x, m_phiLow, m_phiHigh, inside));
    device.SetTheta(Word(world.y + m_translation.y, m_thetaLow, m_thetaHigh, inside));
    return inside ? TRUE : FALSE;
}

BOOL LinearTransform::WorldToAngles(const CVector3D& world, double& phi, double& theta) const {
    const double x = world.x + m_translation.x;
    const double y = world.y + m_translation.y;
    phi = x * kDegreesPerWord;
    theta = y * kDegreesPerWord;
    const bool inside = x >= m_phiLow && x <= m_phiHigh && y >= m_thetaLow && y <= m_thetaHigh;
    return inside ? TRUE : FALSE;
}

// Liang-Barsky clipping against the box; the clipped ends are put exactly on its edges.
BOOL LinearTransform::ClipSegment(CVector3D& a, CVector3D& b, CDevicePoint& da, CDevicePoint& db) const {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double ax = a.x + m_translation.x;
    const double ay = a.y + m_translation.y;
    double enter = 0.0;
    double leave = 1.0;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {ax - m_phiLow, m_phiHigh - ax, ay - m_thetaLow, m_thetaHigh - ay};
    for (int edge = 0; edge < 4; ++edge) {
        if (p[edge] == 0.0) {
            if (q[edge] < 0.0) {
                // leave is at most 1, so 2 rejects a segment that runs parallel to an edge and
                // outside it.
                enter = 2.0;
            }
            continue;
        }
        // For phi -1000 to 1000 in an area of -500 to 500, the low edge gives -500 / -2000 = 0.25
        // and the high edge 1500 / 2000 = 0.75.
        const double t = q[edge] / p[edge];
        if (p[edge] < 0.0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
    }
    if (!(enter <= leave)) {
        WorldToDevice(a, da);
        WorldToDevice(b, db);
        return FALSE;
    }
    const auto at = [&](double t) {
        return CVector3D(OntoArea(ax + dx * t, m_phiLow, m_phiHigh) - m_translation.x,
                         OntoArea(ay + dy * t, m_thetaLow, m_thetaHigh) - m_translation.y,
                         a.z + (b.z - a.z) * t);
    };
    // Both ends are computed before either is stored, since at() reads a.z and b.z through
    // references.
    const CVector3D clippedA = enter > 0.0 ? at(enter) : a;
    const CVector3D clippedB = leave < 1.0 ? at(leave) : b;
    a = clippedA;
    b = clippedB;
    return WorldToDevice(a, da) && WorldToDevice(b, db) ? TRUE : FALSE;
}

void LinearTransform::SetPose(const Geometry::CRotation3D& rotation, const CVector3D& translation) {
    m_rotation = rotation;
    m_translation = translation;
}

} // namespace Quorix::Device::Projector::Testing

/*
 * Checks the path from world points to projector angles and 16-bit device words, the clipping of
 * segments to the projection area, and the way back from angles to a point on a horizontal plane.
 * The expected values come from plain trigonometry on the default pose, where the projector sits
 * 2000 above the origin. The inverse is also run on tilted poses, by projecting a point,
 * intersecting its ray with the plane at the same height and projecting the result again.
 */
#include "projector/calibration/tests/CalibrationTestSupport.h"

#include <cmath>
#include <numbers>

namespace Quorix::Device::Projector {
namespace {

using Calibration::NewCalibration;
using Calibration::Own;
using Geometry::CVector3D;

constexpr double kDegree = std::numbers::pi / 180.0;
// One degree is about 728.18 words, so the signed 16-bit range covers -45 to just under +45
// degrees.
constexpr double kWordsPerDegree = 65536.0 / 90.0;

// The default pose looks down from (0, 0, 2000): a point at height 0 and x = 2000 tan(phi) lies at phi.
CVector3D AtAngles(double phiDegrees, double thetaDegrees, double distance = 2000.0) {
    // The offsets grow with the distance, so the angles stay the same while the point moves away
    // from the projector; a distance of 2000 puts it at z = 0.
    return CVector3D(distance * std::tan(phiDegrees * kDegree), distance * std::tan(thetaDegrees * kDegree),
                     2000.0 - distance);
}

TEST(WorldToDevice, WordsAndAreaAtMaxAngle42) {
    // Words are cut, not rounded: 10 degrees is 7281.8 words and gives 7281, -5 degrees is -3640.9
    // and gives -3640, and 0.0013 degrees is 0.95 and gives 0. An angle past the area becomes the
    // bound word of its side, while the other axis keeps its real word, as the 728 for 1 degree
    // shows. A point that is too far away reports 32767 in PHI.
    const struct {
        const char* what;
        CVector3D world;
        SHORT phi;
        SHORT theta;
        BOOL inside;
    } cases[] = {
        {"centre", AtAngles(0, 0), 0, 0, TRUE},
        {"truncates toward zero", AtAngles(0.0013, -0.0013), 0, 0, TRUE},
        {"10 and -5 degrees", AtAngles(10, -5), 7281, -3640, TRUE},
        {"left of the area", AtAngles(-42.5, 1), -32768, 728, FALSE},
        {"right of the area", AtAngles(42.5, 1), 32767, 728, FALSE},
        {"below the area", AtAngles(1, -42.5), 728, -32768, FALSE},
        {"too far", AtAngles(1, 1, 20001), 32767, 728, FALSE},
        {"behind", CVector3D(0, 0, 2001), 32767, 32767, FALSE}, // atan2 gives 180 degrees
        {"not a number", CVector3D(NAN, 0, 0), 32767, 32767, FALSE},
    };
    auto calibration = NewCalibration();
    for (const auto& c : cases) {
        CDevicePoint device;
        EXPECT_EQ(calibration->WorldToDevice(c.world, device), c.inside) << c.what;
        EXPECT_EQ(device.GetPhi(), c.phi) << c.what;
        EXPECT_EQ(device.GetTheta(), c.theta) << c.what;
        double angles[2];
        // The angle conversion accepts and refuses the same points as the word conversion here,
        // since the area ends before the word range does.
        EXPECT_EQ(calibration->WorldToAngles(c.world, angles), c.inside) << c.what;
    }
}

TEST(WorldToDevice, AreaEndingAt84DegreesGivesBoundWordsNotWrappedOnes) {
    auto calibration = NewCalibration();
    const CVector3D start(0, 0, 0);
    // Moving the start to 0 keeps the length of 84 degrees, so the area now reaches past the 45
    // degrees a word can express.
    ASSERT_TRUE(calibration->SetAreaStart(&start));
    EXPECT_EQ(Own(calibration->GetAreaLength())->x, 84.0);
    CDevicePoint device;
    // 60 degrees would be 43690 words, which wraps to -21846 in a SHORT and would point to the
    // opposite side. The call must fail with the upper bound instead.
    EXPECT_FALSE(calibration->WorldToDevice(AtAngles(60, 60), device));
    EXPECT_EQ(device.GetPhi(), 32767);
    EXPECT_EQ(device.GetTheta(), 32767);
    double angles[2];
    EXPECT_TRUE(calibration->WorldToAngles(AtAngles(60, 30), angles)); // angles are not words
    EXPECT_NEAR(angles[0], 60.0, 1e-9);
    // 44 degrees is 32039 words and still fits, so the point is accepted although the area itself
    // goes further.
    EXPECT_TRUE(calibration->WorldToDevice(AtAngles(44, 30), device));
    EXPECT_EQ(device.GetPhi(), static_cast<SHORT>(std::trunc(44.0 * kWordsPerDegree)));
}

TEST(ClipSegment, MovesTheOutsideEndOntoTheBoundaryToOneWord) {
    auto calibration = NewCalibration();
    // About 1800.8, the x at which a point on the plane lies at 42 degrees.
    const double edge = 2000.0 * std::tan(42.0 * kDegree); // the tan-space boundary at z = 0
    // The rows cover one end outside on either side, both ends outside with the area between them,
    // both ends beyond the same bound (nothing to draw, so FALSE and unchanged ends) and a segment
    // wholly inside.
    const struct {
        CVector3D a;
        CVector3D b;
        BOOL result;
        CVector3D expectedA;
        CVector3D expectedB;
    } cases[] = {
        {{0, 100, 0}, {5000, 100, 0}, TRUE, {0, 100, 0}, {edge, 100, 0}},
        {{-5000, 100, 0}, {0, 100, 0}, TRUE, {-edge, 100, 0}, {0, 100, 0}},
        {{-5000, 100, 0}, {5000, 100, 0}, TRUE, {-edge, 100, 0}, {edge, 100, 0}},
        {{-3000, 100, 0}, {-2500, 100, 0}, FALSE, {-3000, 100, 0}, {-2500, 100, 0}}, // beyond one bound
        {{0, 0, 0}, {1, 1, 0}, TRUE, {0, 0, 0}, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        // ClipSegment moves the ends in place, so it works on copies and the table row stays
        // available for comparison.
        CVector3D a = c.a, b = c.b;
        CDevicePoint da, db;
        EXPECT_EQ(calibration->ClipSegment(a, b, da, db), c.result);
        // The slope of 2000 tan(phi) at 42 degrees times the angle of one word, about 0.087.
        const double tolerance = 2000.0 / (std::cos(42.0 * kDegree) * std::cos(42.0 * kDegree)) * kDegree /
                                 kWordsPerDegree; // one word at the edge, in mm
        EXPECT_NEAR(a.x, c.expectedA.x, tolerance) << c.a.x << " " << c.b.x;
        EXPECT_NEAR(b.x, c.expectedB.x, tolerance) << c.a.x << " " << c.b.x;
        // The factor is 1 for rows at y = 100 and 0 for the row at y = 0. Both ends of a row share
        // y, so clipping along x must leave it exactly as it was.
        EXPECT_EQ(a.y, 100.0 * (c.a.y != 0.0));
        CDevicePoint check;
        calibration->WorldToDevice(a, check);
        // The returned device point must belong to the end as clipped, so projecting that end
        // again has to give the same PHI word.
        EXPECT_EQ(check.GetPhi(), da.GetPhi());
    }
}

TEST(ClipSegment, KeepsTheInsideEndWhenTheFarEndIsBeyondTwoBounds) {
    auto calibration = NewCalibration();
    // Too far and left at once: the far end's PHI word is the bound of the distance test.
    CVector3D a = AtAngles(0, 5);
    // Seen from the projector this end is 27000 deep and about 48 degrees to the left. Its PHI
    // word therefore reads as the right bound although the point lies left, and clipping by the
    // words alone would pick the wrong side.
    CVector3D b(-30000, 0, -25000);
    const CVector3D inside = a;
    CDevicePoint da, db;
    EXPECT_TRUE(calibration->ClipSegment(a, b, da, db));
    EXPECT_EQ(a, inside);
    CDevicePoint check;
    // The moved end must satisfy both bounds at once, so it is projected again in full.
    EXPECT_TRUE(calibration->WorldToDevice(b, check));
    EXPECT_NE(b, CVector3D(-30000, 0, -25000));
}

TEST(AnglesToPlaneZ, InvertsWorldToAnglesOnTiltedPoses) {
    auto calibration = NewCalibration();
    const struct {
        CVector3D angles;
        CVector3D translation;
    } poses[] = {
        {{0.1, -0.2, 0.3}, {100, -50, -3000}},
        {{1.2, 0.4, -0.7}, {-800, 300, -2500}},
        {{-0.3, 0.05, 2.5}, {0, 0, -6000}},
    };
    const CVector3D points[] = {{0, 0, 0}, {500, -200, 100}, {-900, 700, -300}};
    for (const auto& pose : poses) {
        const Geometry::CRotation3D rotation(pose.angles.x, pose.angles.y, pose.angles.z);
        ASSERT_TRUE(calibration->SetRotationTranslation(&rotation, &pose.translation));
        for (const CVector3D& p : points) {
            double angles[2];
            // The return value is not needed: the inverse is checked from the angles, whether or
            // not the point lies in the area.
            calibration->WorldToAngles(p, angles);
            // Two angles fix only a ray from the projector; the height p.z selects the point on
            // it.
            const CVector3D back = calibration->AnglesToPlaneZ(angles[0], angles[1], p.z);
            double again[2];
            calibration->WorldToAngles(back, again);
            EXPECT_NEAR(again[0], angles[0], 1e-9);
            EXPECT_NEAR(again[1], angles[1], 1e-9);
            EXPECT_NEAR(back.x, p.x, 1e-6);
            EXPECT_NEAR(back.y, p.y, 1e-6);
            EXPECT_EQ(back.z, p.z);
        }
    }
}

TEST(AnglesToPlaneZ, IntersectPlaneZReadsTheTrackingAngles) {
    auto calibration = NewCalibration();
    Tracking::CPoint point;
    point.SetPhi(10.0f);
    point.SetTheta(-5.0f);
    auto hit = Own(calibration->IntersectPlaneZ(&point, 0.0));
    ASSERT_NE(hit, nullptr);
    // The expected value uses the angle read back from the point, so the precision in which the
    // point keeps it does not count against the tolerance.
    EXPECT_NEAR(hit->x, 2000.0 * std::tan(point.GetPhi() * kDegree), 1e-9);
    EXPECT_NEAR(hit->y, 2000.0 * std::tan(point.GetTheta() * kDegree), 1e-9);
    EXPECT_EQ(calibration->IntersectPlaneZ(nullptr, 0.0), nullptr);
    // A projector looking along the plane sees no point of it: (0, 0).
    const Geometry::CRotation3D sideways(Geometry::CMatrix3Dx3D({1, 0, 0}, {0, 0, -1}, {0, 1, 0}));
    calibration->SetRotationTranslation(&sideways, nullptr);
    // The ray runs parallel to the plane and there is no intersection to compute, yet the
    // requested height 5 is still returned as z.
    EXPECT_EQ(calibration->AnglesToPlaneZ(0, 0, 5), CVector3D(0, 0, 5));
}

} // namespace
} // namespace Quorix::Device::Projector

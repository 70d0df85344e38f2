/*
 * Fits poses to readings computed from a known pose and checks that the estimators, the refinement
 * and the whole fit find it again. Targets pass through Measure, which turns them into rounded and
 * optionally noisy angles, then into a fit that starts from DefaultFit. Noisy fits are compared
 * with the minimum of an independent solver instead, as noise moves the best pose away from the
 * true one. Refused inputs must leave the fit as it was, bit for bit.
 */
#include "platform/win32/LastError.h"
#include "projector/calibration/pose/FitPose.h"
#include "projector/calibration/pose/PoseEstimators.h"
#include "projector/calibration/pose/PoseMath.h"
#include "projector/calibration/pose/Refine.h"
#include "projector/calibration/pose/tests/EigenRefinePeer.h"
#include "projector/calibration/pose/tests/SyntheticTargets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

namespace Quorix::Device::Projector {
namespace {

using Geometry::CRotation3D;
using Geometry::CVector3D;

constexpr double kDegree = std::numbers::pi / 180.0;

// One degree per unit, so readings and noise are in degrees. The seed is fixed, which makes
// repeated calls with the same targets and noise give the same points.
Measurement sampleMeasurement(double noise = 0.0) {
    return {SampleRotation(), SampleTranslation(), kDegree, kDegree, noise, 1};
}

double largestDifference(const CVector3D& a, const CVector3D& b) {
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
}

// Rotations are compared angle by angle, so the limit in radians holds for each of the three
// angles; the limit in millimetres likewise holds for each coordinate.
void expectPose(const PoseFit& fit, const CRotation3D& rotation, const CVector3D& translation, double radians,
                double millimetres) {
    EXPECT_LT(largestDifference(fit.rotation.angles(), rotation.angles()), radians);
    EXPECT_LT(largestDifference(fit.translation, translation), millimetres);
}

// Comparing bytes tells 0.0 from -0.0 and lets a NaN equal its own copy, which == would not. The
// scaling flag is left out of the comparison.
bool sameBits(const PoseFit& a, const PoseFit& b) {
    const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    for (int i = 0; i < 3; ++i) {
        const CVector3D& ra = a.rotation.row(i);
        const CVector3D& rb = b.rotation.row(i);
        if (!same(ra.x, rb.x) || !same(ra.y, rb.y) || !same(ra.z, rb.z)) {
            return false;
        }
    }
    return same(a.translation.x, b.translation.x) && same(a.translation.y, b.translation.y) &&
           same(a.translation.z, b.translation.z) && same(a.scalePhi, b.scalePhi) &&
           same(a.scaleTheta, b.scaleTheta) && same(a.meanError, b.meanError) && same(a.maxError, b.maxError);
}

TEST(PoseEstimatorTest, ThePlaneEstimateOfExactAnglesIsThePose) {
    const std::vector<CVector3D> plate = Plate4();
    std::vector<MeasuredPoint> points;
    for (const CVector3D& p : plate) {
        const CVector3D q = SampleRotation() * p + SampleTranslation();
        // These angles skip the rounding that Measure applies, which is why the limits below can
        // be far tighter than those for the whole fit. The sample pose keeps -q.z positive here,
        // so atan2 needs no folding.
        points.push_back({p, std::atan2(q.x, -q.z) / kDegree, std::atan2(q.y, -q.z) / kDegree});
    }
    // The plate's own frame: z is its normal already, the origin at its centre.
    PoseFit fit = DefaultFit();
    // The plate's centre (1000, 500, 0) plus this translation is the origin. The fit is input and
    // output: it carries the plate's frame in and the pose out.
    fit.translation = {-1000.0, -500.0, 0.0};
    ASSERT_TRUE(EstimatePlanar(fit, points.data(), 4));
    expectPose(fit, SampleRotation(), SampleTranslation(), 1e-9, 1e-6);
    EXPECT_LT(fit.maxError, 1e-9);
}

TEST(PoseEstimatorTest, TheSpatialEstimateOfExactAnglesIsThePose) {
    std::vector<MeasuredPoint> points;
    for (const CVector3D& p : Box8()) {
        const CVector3D q = SampleRotation() * p + SampleTranslation();
        points.push_back({p, std::atan2(q.x, -q.z) / kDegree, std::atan2(q.y, -q.z) / kDegree});
    }
    // Unlike the planar estimate, this one is given no frame of the targets beforehand.
    PoseFit fit = DefaultFit();
    ASSERT_TRUE(EstimateSpatial(fit, points.data(), 8));
    expectPose(fit, SampleRotation(), SampleTranslation(), 1e-9, 1e-6);
    EXPECT_LT(fit.maxError, 1e-9);
}

TEST(FitPoseTest, TheSamplesGiveThePoseBack) {
    struct Case {
        const char* name;
        std::vector<CVector3D> targets;
        FitEstimate estimate;
    };
    // Five targets give the spatial estimate fewer rows than parameters: its minimum-norm solution.
    const std::vector<CVector3D> box = Box8();
    const Case cases[] = {{"plate4", Plate4(), FitEstimate::Planar},
                          {"box8", box, FitEstimate::Spatial},
                          {"five in space", {box.begin(), box.begin() + 5}, FitEstimate::Spatial}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Measure rounds to steps of about 5.4e-6 degrees. Half a step at 3000 mm is roughly
        // 0.00014 mm, so the limits of 1e-4 degrees and 0.01 mm leave ample room.
        const std::vector<MeasuredPoint> points = Measure(c.targets, sampleMeasurement());
        PoseFit fit = DefaultFit();
        FitAccount account;
        ASSERT_TRUE(FitPose(fit, points.data(), static_cast<int>(points.size()), account));
        EXPECT_EQ(account.estimate, c.estimate);
        EXPECT_GT(account.solverCalls, 2);
        expectPose(fit, SampleRotation(), SampleTranslation(), 1e-4 * kDegree, 0.01);
        // The fit reports errors in units of the readings; the scale turns the largest one into
        // radians.
        EXPECT_LT(fit.maxError * fit.scalePhi, 1e-5);
        EXPECT_LE(fit.meanError, fit.maxError);
        // Exact equality, because the factor has to stay untouched rather than be fitted to a
        // nearby value.
        EXPECT_EQ(fit.scalePhi, kDegree);
    }
}

TEST(FitPoseTest, NoisyTargetsEndWhereEigensLevenbergMarquardtEnds) {
    for (const int count : {20, 200}) {
        SCOPED_TRACE(count);
        const std::vector<MeasuredPoint> points =
            Measure(RandomTargets(count, 1000.0, 5), sampleMeasurement(0.002));
        PoseFit fit = DefaultFit();
        FitAccount account;
        ASSERT_TRUE(FitPose(fit, points.data(), count, account));
        EXPECT_TRUE(account.refined);

        // The peer starts from the true pose and not from the fit's result, so agreement cannot
        // come from a shared starting point. With zero tolerances it runs on until it can gain no
        // more.
        PoseFit truth = DefaultFit();
        truth.rotation = SampleRotation();
        truth.translation = SampleTranslation();
        EigenRefinePeer peer(points, kDegree, kDegree);
        const EigenRefinePeer::Result expected = peer.Solve(truth, true);
        expectPose(fit, expected.rotation, expected.translation, 1e-7, 1e-4);
    }
}

TEST(FitPoseTest, TheScalingSwitchFitsTheFactorsOrKeepsThem) {
    const double phiReading = 44.5;
    const double thetaReading = 45.5;
    Measurement m = sampleMeasurement();
    // Makes an angle of pi/4 read as 44.5 instead of 45: the scale is pi/178, and pi/4 divided by
    // it is 44.5. THETA is off the other way, so one common factor could not explain both.
    m.scalePhi = std::numbers::pi / (4.0 * phiReading);
    m.scaleTheta = std::numbers::pi / (4.0 * thetaReading);
    const std::vector<MeasuredPoint> points = Measure(RandomTargets(20, 1000.0, 3), m);
    for (const bool scaling : {true, false}) {
        SCOPED_TRACE(scaling);
        PoseFit fit = DefaultFit();
        fit.scaling = scaling;
        FitAccount account;
        ASSERT_TRUE(FitPose(fit, points.data(), 20, account));
        if (scaling) {
            // Turns the fitted scale back into the reading at pi/4, where it can be compared with
            // the 44.5 put in.
            EXPECT_NEAR(std::numbers::pi / 4.0 / fit.scalePhi, phiReading, 1e-3);
            EXPECT_NEAR(std::numbers::pi / 4.0 / fit.scaleTheta, thetaReading, 1e-3);
        } else {
            // With the switch off the same distorted readings must still give a fit, but the
            // scales have to come back exactly as they went in.
            EXPECT_EQ(fit.scalePhi, kDegree);
            EXPECT_EQ(fit.scaleTheta, kDegree);
        }
    }
}

TEST(FitPoseTest, DegenerateSetsAreRefusedAndChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<CVector3D> spread = RandomTargets(200, 1000.0, 9);
    std::vector<CVector3D> withNan = Box8();
    withNan[5].y = nan;
    struct Case {
        const char* name;
        std::vector<CVector3D> targets;
        int count;
    };
    // The first case has 200 good points and is refused for its count of 3 alone. The others pass
    // enough points but in a bad arrangement or with a bad coordinate. The rectangle has sides of
    // 8 : 1; Plate4, with 2 : 1, is accepted in the tests above.
    const Case cases[] = {
        {"3 points", spread, 3},
        {"a line", {{0, 0, 0}, {500, 0, 0}, {1000, 0, 0}, {1500, 0, 0}, {2000, 0, 0}}, 5},
        {"coincident points", {{7, 8, 9}, {7, 8, 9}, {7, 8, 9}, {7, 8, 9}}, 4},
        {"a 4000 x 500 rectangle", {{0, 0, 0}, {4000, 0, 0}, {4000, 500, 0}, {0, 500, 0}}, 4},
        {"a position not a number", withNan, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MeasuredPoint> points = Measure(c.targets, sampleMeasurement());
        PoseFit fit = DefaultFit();
        // A mark: if the fit cleared or recomputed its errors before refusing, the comparison with
        // the copy would show it.
        fit.meanError = 0.25;
        const PoseFit before = fit;
        FitAccount account;
        // Clears the code left by the previous case, which would otherwise satisfy the check below
        // even if this refusal set none.
        SetLastError(0);
        EXPECT_FALSE(FitPose(fit, points.data(), c.count, account));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_TRUE(sameBits(fit, before));
    }
    std::vector<MeasuredPoint> points = Measure(Box8(), sampleMeasurement());
    // Here the positions are good and a reading is not a number, so the refusal has to come from
    // checking the angles too.
    points[2].theta = nan;
    PoseFit fit = DefaultFit();
    FitAccount account;
    EXPECT_FALSE(FitPose(fit, points.data(), 8, account));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(FitPoseTest, ExtremeFiniteValuesEndInBoundedTime) {
    const auto scaled = [](double worldScale, double phiScale) {
        std::vector<MeasuredPoint> points = Measure(Box8(), sampleMeasurement());
        for (MeasuredPoint& p : points) {
            // The world is scaled after the angles were computed, so the angles still fit exactly
            // the same rotation with a translation scaled by the same factor.
            p.world = p.world * worldScale;
            p.phi *= phiScale;
        }
        return points;
    };
    // Distances that overflow, or all within 0.5 mm of the centroid: refused.
    for (const double worldScale : {1e300, 1e-300}) {
        SCOPED_TRACE(worldScale);
        // At 1e300 a side of 2000 becomes 2e303, whose square exceeds the range of a double. At
        // 1e-300 the eight corners practically coincide.
        const std::vector<MeasuredPoint> points = scaled(worldScale, 1.0);
        PoseFit fit = DefaultFit();
        const PoseFit before = fit;
        FitAccount account;
        SetLastError(0);
        EXPECT_FALSE(FitPose(fit, points.data(), 8, account));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_TRUE(sameBits(fit, before));
    }
    // A huge box: the pose scaled alike.
    {
        const std::vector<MeasuredPoint> points = scaled(1e100, 1.0);
        PoseFit fit = DefaultFit();
        FitAccount account;
        ASSERT_TRUE(FitPose(fit, points.data(), 8, account));
        EXPECT_LT(largestDifference(fit.rotation.angles(), SampleRotation().angles()), 1e-4 * kDegree);
        // Scaled back to the size of the sample, so the usual limit of 0.01 applies.
        EXPECT_LT(largestDifference(fit.translation * 1e-100, SampleTranslation()), 0.01);
    }
    // Angles of 1e300 degrees: no pose fits them, the fit still ends with a finite pose.
    for (const double worldScale : {1.0, 1e100}) {
        SCOPED_TRACE(worldScale);
        const std::vector<MeasuredPoint> points = scaled(worldScale, 1e300);
        PoseFit fit = DefaultFit();
        FitAccount account;
        // The result is ignored on purpose: success and failure are both acceptable here, and only
        // the number of solver calls and a finite pose are checked.
        FitPose(fit, points.data(), 8, account);
        EXPECT_LE(account.solverCalls, 1001);
        EXPECT_TRUE(IsFinite(fit.translation) && IsFinite(fit.rotation.row(0)) &&
                    IsFinite(fit.rotation.row(2)));
    }
}

TEST(RefineTest, ADistanceOfZeroFailsAndKeepsTheEstimate) {
    const std::vector<MeasuredPoint> points = Measure(Box8(), sampleMeasurement());
    PoseFit fit = DefaultFit();
    fit.rotation = SampleRotation();
    // The refinement works with 1 / z as a parameter, which does not exist for z = 0, so it must
    // give up before it changes the pose.
    fit.translation = {-1000.0, -500.0, 0.0};
    fit.meanError = 2.0;
    fit.maxError = 3.0;
    const PoseFit before = fit;
    FitAccount account;
    EXPECT_FALSE(Refine(fit, points.data(), 8, account));
    EXPECT_FALSE(account.refined);
    EXPECT_EQ(fit.translation.z, 0.0);
    // The errors are set to 0 on both sides so that only pose and scales are compared; the errors
    // do change and are checked separately below.
    EXPECT_TRUE(sameBits(
        PoseFit{fit.rotation, fit.translation, fit.scalePhi, fit.scaleTheta, false, 0.0, 0.0},
        PoseFit{before.rotation, before.translation, before.scalePhi, before.scaleTheta, false, 0.0, 0.0}));
    // Refine takes the errors in radians and hands them back in units of the readings, even when
    // it fails: 2.0 becomes about 114.6.
    EXPECT_EQ(fit.meanError, 2.0 / kDegree);
    EXPECT_EQ(fit.maxError, 3.0 / kDegree);
}

TEST(RefineTest, ARefinementThatImprovesNeitherResidualKeepsTheEstimate) {
    const std::vector<MeasuredPoint> points = Measure(Box8(), sampleMeasurement(0.01));
    PoseFit fit = DefaultFit();
    // The first angle is one degree off the sample's 10, so a refinement has somewhere to go. An
    // unchanged pose therefore means its result was discarded.
    fit.rotation = CRotation3D(11.0 * kDegree, -5.0 * kDegree, 3.0 * kDegree);
    fit.translation = SampleTranslation();
    // No pose has residuals below 0.
    fit.meanError = 0.0;
    fit.maxError = 0.0;
    const PoseFit before = fit;
    FitAccount account;
    // Not improving is no failure: the call succeeds, and only the refined flag tells that the
    // estimate was kept.
    EXPECT_TRUE(Refine(fit, points.data(), 8, account));
    EXPECT_FALSE(account.refined);
    // The change of units leaves errors of 0 at 0, so here the whole fit can be compared at once.
    EXPECT_TRUE(sameBits(fit, before));
}

TEST(FitPoseTest, FitsOnTwoThreadsEqualTheirSingleThreadResults) {
    const std::vector<MeasuredPoint> first = Measure(RandomTargets(20, 1000.0, 11), sampleMeasurement(0.002));
    // A depth of 0 puts these targets in the plane z = 0, while the first set fills a volume. With
    // different sizes and shapes, working storage shared between threads would be likely to
    // disturb a result.
    const std::vector<MeasuredPoint> second = Measure(RandomTargets(200, 0.0, 12), sampleMeasurement(0.002));
    const auto run = [](const std::vector<MeasuredPoint>& points, PoseFit& fit) {
        // Resetting the fit gives the single and the threaded run the same start, without which
        // equal bits could not be expected.
        fit = DefaultFit();
        FitAccount account;
        EXPECT_TRUE(FitPose(fit, points.data(), static_cast<int>(points.size()), account));
    };
    PoseFit alone[2];
    run(first, alone[0]);
    run(second, alone[1]);
    PoseFit together[2];
    std::thread a([&] { run(first, together[0]); });
    std::thread b([&] { run(second, together[1]); });
    // Both threads write into the array through references, so they must have ended before it is
    // read.
    a.join();
    b.join();
    EXPECT_TRUE(sameBits(alone[0], together[0]));
    EXPECT_TRUE(sameBits(alone[1], together[1]));
}

} // namespace
} // namespace Quorix::Device::Projector

/*
 * Runs the pose fit through the calibration's own interface on angles computed from a known pose,
 * then compares what comes back. Synthetic targets become calibration points, their computed
 * angles are stored in the tracking records, and the fit reads those records and updates pose,
 * scales and errors. The refusal tests check the other side: with too few usable points or a
 * degenerate layout the calibration must keep its default pose and set the last error.
 */
#include "platform/win32/LastError.h"
#include "projector/calibration/pose/tests/SyntheticTargets.h"
#include "projector/calibration/tests/CalibrationTestSupport.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace Quorix::Device::Projector::Calibration {
namespace {

using Geometry::CVector3D;
using tvx::test::TempFolder;

constexpr double kDegree = std::numbers::pi / 180.0;

// A calibration of the targets with the angles a projector at the sample pose measures, the
// first measured ones of them stored.
Owned<CCalibration> MeasuredCalibration(const std::vector<CVector3D>& targets, std::size_t stored,
                                        const Measurement& measurement) {
    // Names count from 1 ("T 1", "T 2") while records are reached by index from 0. The value of
    // stored must not exceed the number of targets, since it indexes both the records and the
    // angles.
    std::vector<CTarget> points;
    for (std::size_t k = 0; k < targets.size(); ++k) {
        points.push_back(MakeTarget(Wide("T " + std::to_string(k + 1)), targets[k]));
    }
    Owned<CCalibration> calibration = NewCalibration(std::move(points));
    const std::vector<MeasuredPoint> angles = Measure(targets, measurement);
    for (std::size_t k = 0; k < stored; ++k) {
        // Writing through Points() and StoreAngles keeps 1/256 of an angle word, about 5.4e-6
        // degrees. SetPhi would drop to whole words, about 1.4e-3 degrees, too coarse for the
        // tolerances below.
        StoreAngles(calibration->Points()[k].tracking, angles[k].phi, angles[k].theta);
    }
    return calibration;
}

Measurement SampleMeasurement() {
    return {SampleRotation(), SampleTranslation(), kDegree, kDegree, 0.0, 1};
}

// The flat plate must take the planar starting estimate and the box the spatial one, and both must
// reach the same pose. At about 3000 mm, one stored step of 5.4e-6 degrees moves a ray by roughly
// 0.0003 mm, so the 0.01 mm tolerance leaves room for rounding but not for a poor fit.
TEST(CalibrationFitTest, TheSamplesGiveThePoseBack) {
    struct Case {
        const char* name;
        std::vector<CVector3D> targets;
        FitEstimate estimate;
    };
    const Case cases[] = {{"plate4", Plate4(), FitEstimate::Planar}, {"box8", Box8(), FitEstimate::Spatial}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<CCalibration> calibration =
            MeasuredCalibration(c.targets, c.targets.size(), SampleMeasurement());
        ASSERT_TRUE(calibration->CalculateRotationTranslation());
        EXPECT_EQ(calibration->LastFit().estimate, c.estimate);
        const CVector3D angles = calibration->Rotation().angles();
        const CVector3D expected = SampleRotation().angles();
        EXPECT_NEAR(angles.x / kDegree, expected.x / kDegree, 1e-4);
        EXPECT_NEAR(angles.y / kDegree, expected.y / kDegree, 1e-4);
        EXPECT_NEAR(angles.z / kDegree, expected.z / kDegree, 1e-4);
        EXPECT_NEAR(calibration->Translation().x, -1000.0, 0.01);
        EXPECT_NEAR(calibration->Translation().y, -500.0, 0.01);
        EXPECT_NEAR(calibration->Translation().z, -3000.0, 0.01);
        EXPECT_LT(calibration->GetMaxError(), 1e-5);
        EXPECT_LE(calibration->GetMeanError(), calibration->GetMaxError());
    }
}

TEST(CalibrationFitTest, LoadedScalingIsFittedAndOtherwiseKept) {
    Measurement measurement = SampleMeasurement();
    // With 44.5 in place of 45, one device degree of phi is worth 45 / 44.5, about 1.011 true
    // degrees; theta's 45.5 makes its degree smaller instead.
    measurement.scalePhi = std::numbers::pi / (4.0 * 44.5);
    measurement.scaleTheta = std::numbers::pi / (4.0 * 45.5);
    const TempFolder folder;
    const std::string ini = folder.path("scaling.ini");
    // Scaling=1 without values turns the fitting of scales on while both still start at pi/180, so
    // the fit has to find 44.5 and 45.5 by itself.
    WriteBytes(ini, "[Calibration]\r\nScaling=1\r\n");
    const std::vector<CVector3D> targets = RandomTargets(20, 1000.0, 3);
    const std::vector<MeasuredPoint> angles = Measure(targets, measurement);
    for (const bool scaling : {true, false}) {
        SCOPED_TRACE(scaling);
        Owned<CCalibration> calibration = MeasuredCalibration(targets, 0, measurement);
        if (scaling) {
            ASSERT_TRUE(calibration->Load(Wide(ini).c_str()));
        }
        // The angles go in after Load, so the fit gets them whatever loading does to the records.
        for (std::size_t k = 0; k < targets.size(); ++k) {
            StoreAngles(calibration->Points()[k].tracking, angles[k].phi, angles[k].theta);
        }
        ASSERT_TRUE(calibration->CalculateRotationTranslation());
        if (scaling) {
            EXPECT_NEAR(std::numbers::pi / 4.0 / calibration->ScalePhi(), 44.5, 1e-3);
            EXPECT_NEAR(std::numbers::pi / 4.0 / calibration->ScaleTheta(), 45.5, 1e-3);
        } else {
            // Exact equality, because a fit without scaling must leave these values alone even
            // though the angles were made with others.
            EXPECT_EQ(calibration->ScalePhi(), kDegree);
            EXPECT_EQ(calibration->ScaleTheta(), kDegree);
        }
    }
}

TEST(CalibrationFitTest, FewerThanFourMeasuredPointsChangeNothing) {
    // Three of 200 stored; then four of which one reads just beyond 44 degrees.
    Owned<CCalibration> many = MeasuredCalibration(RandomTargets(200, 1000.0, 4), 3, SampleMeasurement());
    Owned<CCalibration> edge = MeasuredCalibration(Plate4(), 4, SampleMeasurement());
    // Floats near 44 are about 3.8e-6 apart, so this is the next one above 44. The assertion below
    // confirms that rounding to the record's step didn't bring it back to 44, which would leave
    // the limit untested.
    StoreAngles(edge->Points()[2].tracking, 44.0000038, 1.0);
    ASSERT_GT(edge->Points()[2].tracking.GetPhi(), 44.0f);
    for (CCalibration* calibration : {many.get(), edge.get()}) {
        EXPECT_EQ(calibration->GetMeasuredPointCount(), 3u);
        // Cleared first, so that the code checked afterwards can only come from this call.
        SetLastError(0);
        EXPECT_FALSE(calibration->CalculateRotationTranslation());
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(calibration->Translation().z, -2000.0);
        EXPECT_EQ(calibration->Rotation().row(0).x, 1.0);
        EXPECT_EQ(calibration->GetMaxError(), 0.0);
    }
}

TEST(CalibrationFitTest, ADegenerateSetIsRefusedAndChangesNothing) {
    // Five points pass the count check, but all lie on the x axis: turning them about that axis
    // moves none of them, so the angles can't settle the rotation.
    const std::vector<CVector3D> line = {{0, 0, 0}, {500, 0, 0}, {1000, 0, 0}, {1500, 0, 0}, {2000, 0, 0}};
    Owned<CCalibration> calibration = MeasuredCalibration(line, line.size(), SampleMeasurement());
    SetLastError(0);
    EXPECT_FALSE(calibration->CalculateRotationTranslation());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(calibration->Translation().z, -2000.0);
    EXPECT_EQ(calibration->LastFit().estimate, FitEstimate::None);
}

} // namespace
} // namespace Quorix::Device::Projector::Calibration

// Outliers, tolerance, results line, random starting values, base best fit, flange offsets of
// repeated configurations and coverage.
#include "platform/mfc/CException.h"
#include "robotics/LibraryRandom.h"
#include "robotics/tests/SlideRobot.h"

#include <gtest/gtest.h>

namespace tvx::test {
namespace {

// Slide-robot poses measured with the base standing at basePose.
ManipulatorCalibration measuredOnBase(const Transform& basePose) {
    ManipulatorCalibration calibration;
    BuildSlideRobot(*calibration.manipulator);
    // Five tips that do not lie on one line, so they determine all six values of the base.
    const GenVec joints[] = {{0, 0}, {100, 0}, {0, 80}, {40, 40}, {-30, 60}};
    int i = 0;
    for (const GenVec& j : joints) {
        // Joint 0 slides the tip along x and joint 1 along y, 10 above the base: joints (40, 40)
        // put it at (40, 40, 10), which basePose then carries to the measured point.
        const Vector tip(0, 0, 10);
        const Vector inBase(j[0], j[1], 0);
        AddPose(calibration, ("P" + std::to_string(i++)).c_str(), j, basePose * (inBase + tip));
    }
    return calibration;
}

TEST(CalibrationAnalysis, WorstOutlierToleranceAndResults) {
    ManipulatorCalibration calibration;
    CString message = "untouched";
    // Without poses there is no outlier, and the message must stay as the caller left it.
    EXPECT_FALSE(calibration.UnCheckWorstOutlier(message));
    EXPECT_EQ(message.str(), "untouched");

    BuildSlideRobot(*calibration.manipulator);
    AddPose(calibration, "Exact", {0, 0}, {0, 0, 10});
    AddPose(calibration, "FirstFar", {0, 0}, {0, 3, 14});  // 5 away
    AddPose(calibration, "SecondFar", {0, 0}, {3, 4, 10}); // also 5 away
    // The largest residual, 100, belongs to an inactive pose and must not be picked as the
    // outlier.
    AddPose(calibration, "Off", {0, 0}, {0, 0, 110}).active = false;
    calibration.EvaluatePoses();
    EXPECT_FALSE(calibration.CheckTolerance());
    // Of the two equal residuals of 5 the earlier pose goes first; the call clears its active
    // flag.
    EXPECT_TRUE(calibration.UnCheckWorstOutlier(message));
    EXPECT_EQ(message.str(), "Eliminated Outlier: FirstFar   Error: 5.000");
    EXPECT_FALSE(calibration.poses[1]->active);
    EXPECT_TRUE(calibration.UnCheckWorstOutlier(message)); // the residuals are not evaluated again
    EXPECT_EQ(message.str(), "Eliminated Outlier: SecondFar   Error: 5.000");
    EXPECT_FALSE(calibration.UnCheckWorstOutlier(message)); // a zero residual never qualifies
    // Exact is the one active pose left, so a fresh evaluation brings the counted residuals to 0.
    calibration.EvaluatePoses();
    EXPECT_TRUE(calibration.CheckTolerance()); // all residuals 0 pass the tolerances of 0

    // The figures are set by hand to test the format alone: 1.23456 must come out as 1.235.
    calibration.positionRms = 1.23456;
    calibration.positionAverage = 0.5;
    calibration.positionMax = 2.0;
    calibration.equationCount = 12;
    calibration.variableCount = 3;
    calibration.robustness = 0.25;
    calibration.GetResultsString(message);
    EXPECT_EQ(message.str(),
              "RMS: 1.235, AVG: 0.500, MAX:2.000,  Equations: 12, Variables: 3,  Robustness: 0.250000");
}

TEST(CalibrationAnalysis, BestFitRecoversTheBaseAndAFailedFitKeepsIt) {
    const Transform base(3.0, -2.0, 30.0, 500.0, -250.0, 40.0);
    ManipulatorCalibration calibration = measuredOnBase(base);
    // A wrong start: the fit has to put the whole base into the nominal and clear these offsets.
    calibration.manipulator->GetBase().offsets.translation = {7, 7, 7};
    ASSERT_TRUE(calibration.BestFitToolTipsToNominals());
    const Segment6DOF& fitted = calibration.manipulator->GetBase();
    EXPECT_TRUE(fitted.offsets.translation.IsZero());
    const Transform found(fitted.nominal.rotation.x, fitted.nominal.rotation.y, fitted.nominal.rotation.z,
                          fitted.nominal.translation.x, fitted.nominal.translation.y,
                          fitted.nominal.translation.z);
    // Matrices are compared, not angles, since different angle triples can describe one rotation.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(found.M[r][c], base.M[r][c], 1e-9);
        }
    }
    EXPECT_LT(calibration.positionMax, 1e-9);

    // Two active poses cannot carry a fit: the base comes back as it was, poses evaluated with it.
    for (std::size_t i = 2; i < calibration.poses.GetSize(); ++i) {
        calibration.poses[i]->active = false;
    }
    Segment6DOF& kept = calibration.manipulator->GetBase();
    kept.offsets.translation = {1, 2, 3};
    // A copy, as kept refers to the live base that the fit works on.
    const SixDOFVector nominal = kept.nominal;
    // The figures must first belong to the base with offsets (1, 2, 3), or the comparison after
    // the failed fit would say nothing.
    calibration.EvaluatePoses();
    const double before = calibration.positionRms;
    EXPECT_FALSE(calibration.BestFitToolTipsToNominals());
    EXPECT_EQ(kept.nominal.translation, nominal.translation);
    EXPECT_EQ(kept.nominal.rotation, nominal.rotation);
    EXPECT_EQ(kept.offsets.translation, Vector(1, 2, 3));
    // Exact equality holds because the same poses are evaluated with the same restored base.
    EXPECT_EQ(calibration.positionRms, before);

    ManipulatorCalibration empty;
    // No segments means no base to fit, which is an exception rather than a false result.
    empty.manipulator->segments.RemoveAll();
    EXPECT_THROW(empty.BestFitToolTipsToNominals(), CInvalidArgException);
}

TEST(CalibrationAnalysis, PerturbationsStayInRange) {
    ManipulatorCalibration calibration = measuredOnBase(Transform());
    calibration.baseCalMode = 1; // six base variables, three tool variables
    calibration.robotCalMode = 0;
    // The run builds the variable list that the perturbation writes through.
    calibration.RunCalibration(false, false);
    ASSERT_EQ(calibration.variables.variables.GetSize(), 9u);
    // A fixed seed repeats the same 50 rounds whenever the test runs.
    LibraryRandom().Seed(3);
    bool negative = false;
    for (int round = 0; round < 50; ++round) {
        calibration.PerturbCalibrationVariables(10.0, 0.5);
        for (const ManipCalVariableManager::CalVarPointer* variable : calibration.variables.variables) {
            // Angular and flexibility variables take the second range, the others the first.
            const double range = variable->isAngular || variable->isFlexibility ? 0.5 : 10.0;
            const double value = *variable->valuePointer;
            EXPECT_LE(std::fabs(value), range);
            EXPECT_TRUE(!variable->isPositiveOnly || value >= 0.0);
            // Remembers whether a value fell below zero, so that a perturbation to one side alone
            // fails the test.
            negative = negative || value < 0.0;
        }
    }
    EXPECT_TRUE(negative);
    // A rebuilt chain leaves the old list pointing nowhere: nothing is perturbed.
    *calibration.manipulator = Manipulator(*calibration.manipulator);
    calibration.PerturbCalibrationVariables(10.0, 0.5);
    // The stale list is emptied too, so its value pointers can no longer be written through.
    EXPECT_EQ(calibration.variables.variables.GetSize(), 0u);
}

TEST(CalibrationAnalysis, OffsetTableNeedsThreePointsOfOneConfiguration) {
    ManipulatorCalibration calibration;
    BuildSlideRobot(*calibration.manipulator);
    // Three tips at (10, 20) measured 1, 2, 3 off; two tips at (50, 5); one at (0, 0).
    const Vector shift(1, 2, 3);
    // The tips are not on one line, so three points suffice for a rigid fit.
    const Vector tips[] = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}};
    AddPose(calibration, "Alone", {0, 0}, {0, 0, 10});
    for (const Vector& tip : tips) {
        // Each point is measured shift away from where the robot puts it, so the fit should return
        // (1, 2, 3) with no residual.
        AddPose(calibration, "Group", {10, 20}, Vector(10, 20, 10) + tip + shift, tip);
    }
    AddPose(calibration, "PairA", {50, 5}, {50, 5, 10});
    // Being inactive, PairB leaves a single usable point at (50, 5).
    AddPose(calibration, "PairB", {50, 5}, {53, 5, 10}, {3, 0, 0}).active = false;
    calibration.EvaluatePoses();

    ManipulatorOffsetTable table;
    ASSERT_TRUE(calibration.BuildOffsetTransformTableFromConsecutivePoints(table));
    ASSERT_EQ(table.items.GetSize(), 1u);
    const ManipulatorOffsetItem& item = *table.items[0];
    EXPECT_EQ(item.jointKey, (GenVec{10, 20}));
    EXPECT_NEAR((item.offset.GetTranslation() - shift).Length(), 0.0, 1e-12);
    ASSERT_EQ(item.poseIndices.GetSize(), 3u);
    // Indexes count in the pose list, where Alone is 0 and the group is 1 to 3.
    EXPECT_EQ(item.poseIndices[0], 1u);
    EXPECT_EQ(item.poseIndices[2], 3u);
    EXPECT_LT(item.residuals.AbsMax(), 1e-12);
    // The group is marked and the active poses outside it are not. Inactive PairB is marked too
    // although the one item lists three other poses, so the mark alone does not prove membership.
    const bool marks[] = {false, true, true, true, false, true};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(calibration.poses[i]->inOffsetTable, marks[i]) << i;
    }

    calibration.poses.DeleteAt(3); // the group keeps two points: no entry at all
    EXPECT_FALSE(calibration.BuildOffsetTransformTableFromConsecutivePoints(table));
    EXPECT_EQ(table.items.GetSize(), 0u);
    calibration.useOffsetTable = false;
    EXPECT_FALSE(calibration.BuildOffsetTransformTableFromConsecutivePoints(table));
}

TEST(CalibrationAnalysis, CoverageIsTheWeightedDistanceToTheNearestPose) {
    ManipulatorCalibration calibration;
    // 360 stands for no coverage at all, here because there are no poses.
    EXPECT_EQ(calibration.EvaluatePoseCoverage({1, 2}, {1, 1}), 360.0);
    AddPose(calibration, "A", {0, 0, 0}, {});
    // Inactive poses count for coverage: B gives the 20 / 4 of the first case, where A alone would
    // give 110 / 4.
    AddPose(calibration, "B", {10, 20, 30}, {}).active = false;
    const struct {
        GenVec candidate;
        GenVec weights;
        double component; // against A
        double coverage;
    } cases[] = {
        {{10, 20, 40}, {1, 1, 2}, (10 + 20 + 80) / 4.0, 20.0 / 4.0},
        {{10, 20, 40}, {0, 0, 0}, 360.0, 360.0},
        {{-4}, {2, 5, 5}, 4.0, 4.0}, // indexes beyond the candidate are skipped
        {{1, 1, 1}, {3}, 1.0, 1.0},
    };
    // Weighted absolute differences are summed and divided by the sum of the weights used. In the
    // first case B differs by (0, 0, 10), so 2 * 10 / 4 = 5. In the last, the single weight 3
    // limits the sum to joint 0: 3 * 1 / 3 = 1. Weights that sum to 0 give 360 instead of a
    // division by zero.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(calibration.EvaluatePoseCoverageComponent({0, 0, 0}, c.candidate, c.weights),
                         c.component);
        EXPECT_DOUBLE_EQ(calibration.EvaluatePoseCoverage(c.candidate, c.weights), c.coverage);
    }
}

} // namespace
} // namespace tvx::test

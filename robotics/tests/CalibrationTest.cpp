// Calibration poses, evaluation, equations, solve and the archive record.
#include "platform/mfc/CException.h"
#include "platform/rudave/TVXSerialize.h"
#include "robotics/ManipulatorCalibration.h"
#include "robotics/SegmentKinds.h"
#include "robotics/testing/OffsetRobot.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

namespace {

using namespace tvx::test;

// Filler for record fields that are zero or that a test does not look at: 24 bytes serve for three
// doubles.
Bytes zeros(std::size_t n) {
    return Bytes(n);
}

const Bytes kEmptyText = B({0xFF, 0xFE, 0xFF, 0x00});

ManipCalPose* addPose(ManipulatorCalibration& calibration, const char* name, const GenVec& joints,
                      const Vector& nominal = {}) {
    // The smart pointer owns the pose until Add has returned, so a throwing Add does not leak it;
    // release then leaves it to the list. The returned pointer is for further setup by the caller.
    auto pose = std::make_unique<ManipCalPose>();
    pose->name = name;
    pose->jointValues = joints;
    pose->nominalPosition = nominal;
    calibration.poses.Add(pose.get());
    return pose.release();
}

using RobotTesting::Link;
using RobotTesting::SetOffsetTruth;

// Poses at random joint values, measured on the truth.
void addMeasuredPoses(ManipulatorCalibration& calibration, Manipulator& truth, int count) {
    // A fixed seed, so a failure can be repeated with the same poses.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(-60.0, 60.0);
    for (int i = 0; i < count; ++i) {
        GenVec joints(6);
        for (std::size_t k = 0; k < 6; ++k) {
            joints[k] = angle(random);
        }
        // Joint values first, then forward kinematics: toolInPart is the result of the latter and
        // would otherwise still belong to the pose before.
        truth.SetJointValues(joints);
        truth.ForwardKinematics();
        // The pose gets the joints and the true tool point, but nothing of the offsets that
        // produced it.
        addPose(calibration, ("P" + std::to_string(i)).c_str(), joints, truth.toolInPart.GetTranslation());
    }
}

// A calibration of the plain default robot against poses measured on the offset truth.
ManipulatorCalibration syntheticCalibration(int count) {
    ManipulatorCalibration calibration = RobotTesting::OffsetCalibration();
    // The truth differs from the calibration's robot by the offsets alone, since both have the 200
    // mm tool.
    Manipulator truth;
    truth.BuildDefault();
    SetOffsetTruth(truth);
    addMeasuredPoses(calibration, truth, count);
    return calibration;
}

TEST(ManipCalPose, CopiesOwnTheirToolLoadAndVersionZeroKeepsTheDefaults) {
    ManipCalPose pose;
    pose.toolLoad->mass = 3.0;
    ManipCalPose copy(pose);
    // Shows whether the two share one load: a shared one would turn the original's 3 into 5.
    copy.toolLoad->mass = 5.0;
    EXPECT_EQ(pose.toolLoad->mass, 3.0);
    EXPECT_NE(copy.toolLoad.get(), pose.toolLoad.get());

    // A record written by hand: version 0, the name P1, flags, one joint value of 12.5 and the
    // nominal (1, 2, 3), with zeros for the rest.
    const Bytes version0 = B({0x00}) + B({0xFF, 0xFE, 0xFF, 0x02, 'P', 0, '1', 0}) + B({0x01, 0x01, 0x00}) +
                           I32(1) + F64(12.5) + zeros(24) + F64(1) + F64(2) + F64(3) +
                           zeros(2 * 128 + 3 * 24);
    ManipCalPose loaded;
    // Set beforehand, because only a value other than the default shows that the loader leaves the
    // flag alone.
    loaded.useOwnToolLoad = true;
    Load(version0, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.name.str(), "P1");
    EXPECT_TRUE(loaded.active);
    EXPECT_TRUE(loaded.useOrientation);
    EXPECT_TRUE(loaded.useOwnToolLoad); // not in the record
    EXPECT_EQ(loaded.toolLoad->mass, 0.0);
    EXPECT_EQ(loaded.jointValues, (GenVec{12.5}));
    EXPECT_EQ(loaded.nominalPosition, Vector(1, 2, 3));
    // Dropping the last byte must fail, which proves that the loader reads the record to its end.
    EXPECT_EQ(
        LoadFailure(Bytes(version0.begin(), version0.end() - 1), [&](CArchive& ar) { loaded.Serialize(ar); }),
        CArchiveException::endOfFile);
}

TEST(ManipulatorCalibration, DefaultsModesAndMessages) {
    ManipulatorCalibration calibration;
    EXPECT_DOUBLE_EQ(calibration.optimization.lengthStep, 0.0254);
    EXPECT_EQ(calibration.orientationWeight, 0.1);
    EXPECT_TRUE(calibration.IsCalFull());
    struct Case {
        int mode;
        const char *robot, *base, *tool;
    };
    // One number means different things for the three parts: 2 is Drift for the robot, XYZ Only
    // for the tool and unknown for the base. A number outside a part's list gives "unknown" and no
    // failure, -1 included.
    const Case cases[] = {{0, "Fixed", "Fixed", "Fixed"},
                          {1, "Full", "6DOF", "6DOF"},
                          {2, "Drift", "unknown", "XYZ Only"},
                          {3, "Custom", "unknown", "unknown"},
                          {-1, "unknown", "unknown", "unknown"}};
    for (const Case& c : cases) {
        calibration.robotCalMode = calibration.baseCalMode = calibration.toolCalMode = c.mode;
        EXPECT_EQ(calibration.GetRobotCalModeString().str(), c.robot);
        EXPECT_EQ(calibration.GetBaseCalModeString().str(), c.base);
        EXPECT_EQ(calibration.GetToolCalModeString().str(), c.tool);
    }
    // The message numbers are pinned, so that renumbering them cannot go unnoticed.
    EXPECT_EQ(MANIPULATOR_CALIBRATION_RUN, 1124u);
    EXPECT_EQ(MANIPULATOR_CALIBRATION_DONE, 1125u);
    EXPECT_EQ(MANIPULATOR_MEASUREMENT_DONE, 1126u);
    EXPECT_EQ(MANIPULATOR_DATA_UPDATE, 1127u);
}

TEST(ManipulatorCalibration, RecoversSyntheticOffsets) {
    ManipulatorCalibration calibration = syntheticCalibration(30);
    calibration.EvaluatePoses();
    // The offsets must show before the run, or the small RMS after it would prove nothing.
    EXPECT_GT(calibration.positionRms, 0.5);
    ASSERT_TRUE(calibration.RunCalibration(false, false));
    // Six variables for the base, three freed link offsets and three for the tool; 30 poses with
    // three equations each give 90.
    EXPECT_EQ(calibration.variableCount, 12);
    EXPECT_EQ(calibration.equationCount, 90);
    EXPECT_LT(calibration.positionRms, 1e-6);
    Manipulator truth;
    truth.BuildDefault();
    SetOffsetTruth(truth);
    Manipulator& found = *calibration.manipulator;
    // Both arrays follow one order: base translation, base rotation, the three link offsets, tool
    // translation.
    const double expected[] = {2.0, -3.0, 1.5, 0.1, -0.05, 0.2, 0.05, 0.7, -0.4, 0.5, -0.8, 1.2};
    const double actual[] = {found.GetBase().offsets.translation.x,
                             found.GetBase().offsets.translation.y,
                             found.GetBase().offsets.translation.z,
                             found.GetBase().offsets.rotation.x,
                             found.GetBase().offsets.rotation.y,
                             found.GetBase().offsets.rotation.z,
                             Link(found, 2).offsets.theta,
                             Link(found, 3).offsets.a,
                             Link(found, 4).offsets.d,
                             found.GetTool().offsets.translation.x,
                             found.GetTool().offsets.translation.y,
                             found.GetTool().offsets.translation.z};
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << i;
    }
    // A least-squares run also leaves its statistics, with one row or entry for each of the 12
    // variables.
    ASSERT_EQ(calibration.variables.covariance.GetNumRows(), 12u);
    ASSERT_EQ(calibration.variables.correlation.GetNumRows(), 12u);
    ASSERT_EQ(calibration.variables.gradient.size(), 12u);
    for (std::size_t k = 0; k < 12; ++k) {
        // The diagonal is 1 up to rounding, or exactly 0; another value would mean wrong scaling
        // by the variances.
        const double c = calibration.variables.correlation(k, k);
        EXPECT_TRUE(c == 0.0 || std::abs(c - 1.0) < 1e-9) << k;
    }
    EXPECT_GT(calibration.robustness, 0.0);
    // One range for each of the six joints, filled by the run itself.
    EXPECT_EQ(calibration.rangeOfMotion.GetSize(), 6u);
}

// As after a data-file import, the tool starts at zero: its point is the wrist centre, where the
// wrist angles have no effect on the position. The pitch joint's error is still found.
TEST(ManipulatorCalibration, AWristAngleErrorIsFoundFromAToolAtZero) {
    ManipulatorCalibration calibration;
    calibration.manipulator->BuildDefault();
    Manipulator truth;
    truth.BuildDefault();
    // This tool is known to the truth alone. The calibration has to make up for it with tool
    // offsets, its tool mode being left at the default.
    truth.GetTool().nominal.translation = {5, -3, 120};
    Link(truth, 5).offsets.theta = 0.2;
    addMeasuredPoses(calibration, truth, 40);
    // Custom mode with a single flag set below, so the theta of link 5 is the robot's only
    // variable.
    calibration.robotCalMode = 3;
    calibration.baseCalMode = 0;
    Link(*calibration.manipulator, 5).customFlags.theta = true;
    calibration.solverFlag = false;
    ASSERT_TRUE(calibration.RunCalibration(false, false));
    // The angle does not show in the positions until the tool offsets have left zero, so both have
    // to be found in one run.
    EXPECT_NEAR(Link(*calibration.manipulator, 5).offsets.theta, 0.2, 1e-6);
    EXPECT_LT(calibration.positionRms, 1e-6);
}

TEST(ManipulatorCalibration, HookeJeevesLowersTheRms) {
    ManipulatorCalibration calibration = syntheticCalibration(12);
    calibration.EvaluatePoses();
    const double start = calibration.positionRms;
    // With at most 40 iterations the search is asked to halve the RMS, not to match the
    // least-squares result.
    calibration.optimization.maxIterations = 40;
    calibration.RunCalibration(true, true);
    EXPECT_LT(calibration.positionRms, start * 0.5);
    // The search uses no derivatives, so it leaves no covariance and no gradient behind.
    EXPECT_EQ(calibration.variables.covariance.GetNumRows(), 0u);
    EXPECT_TRUE(calibration.variables.gradient.empty());
}

TEST(ManipulatorCalibration, EvaluationEdgeCases) {
    ManipulatorCalibration empty;
    empty.manipulator->BuildDefault();
    empty.EvaluatePoses();
    EXPECT_EQ(empty.positionRms, 0.0);
    EXPECT_EQ(empty.positionMax, 0.0);
    EXPECT_TRUE(empty.worstPoseName.IsEmpty());
    EXPECT_EQ(empty.GetEquationCount(), 0);
    // A marker value: without poses the output must not be touched, not even cleared.
    GenVec untouched{7.0};
    empty.GetRangeOfMotion(untouched);
    EXPECT_EQ(untouched, (GenVec{7.0}));
    // No robot has been stored yet, so there is nothing to go back to.
    EXPECT_FALSE(empty.RestoreRobot());

    ManipulatorCalibration calibration;
    calibration.manipulator->BuildDefault();
    calibration.manipulator->SetJointValues({0, 0, 0, 0, 0, 0});
    calibration.manipulator->ForwardKinematics();
    // The poses below all use joint values of zero, so this one point is the computed position of
    // each.
    const Vector tool = calibration.manipulator->toolInPart.GetTranslation();
    addPose(calibration, "A", {0, 0, 0, 0, 0, 0}, tool + Vector(1, 0, 0));
    addPose(calibration, "B", {0, 0, 0, 0, 0, 0}, tool + Vector(0, -1, 0));
    // Off by 5, it would be the maximum if inactive poses counted.
    ManipCalPose* inactive = addPose(calibration, "C", {0, 0, 0, 0, 0, 0}, tool + Vector(5, 0, 0));
    inactive->active = false;
    ManipCalPose* oriented = addPose(calibration, "D", {0, 0, 0, 0, 0, 0}, tool);
    oriented->useOrientation = true;
    oriented->nominalToolTransform = calibration.manipulator->toolInPart;
    // The position of D stays exact while its nominal rotation is replaced, so its error is in
    // orientation alone.
    oriented->nominalToolTransform.SetRotation({0, 0, 0});
    calibration.orientationWeight = 0.0;
    calibration.EvaluatePoses();
    EXPECT_EQ(calibration.worstPoseName.str(), "A"); // the first of equal largest
    EXPECT_NEAR(calibration.positionMax, 1.0, 1e-9);
    // Residuals are computed minus nominal, hence -5 for a nominal 5 further along x.
    EXPECT_NEAR(inactive->positionResidual.x, -5.0, 1e-9); // evaluated, not counted
    // Three active poses give 3 * 3 = 9. At weight 0 the orientation of D adds no equations,
    // though its error is still measured; at 0.1 it adds three, 12 in all.
    EXPECT_EQ(calibration.GetEquationCount(), 9);
    EXPECT_GT(calibration.orientationMax, 1.0);
    calibration.orientationWeight = 0.1;
    EXPECT_EQ(calibration.GetEquationCount(), 12);

    for (ManipCalPose* pose : calibration.poses) {
        pose->active = false;
    }
    GenVec ranges;
    calibration.GetRangeOfMotion(ranges);
    ASSERT_EQ(ranges.GetSize(), 6u);
    // Poses exist but none is active, so no joint value enters the range: the result is -infinity,
    // unlike the untouched output of a calibration without poses.
    EXPECT_EQ(ranges[0], -std::numeric_limits<double>::infinity());
}

TEST(ManipulatorCalibration, TheCacheRunsForwardKinematicsOncePerConfiguration) {
    ManipulatorCalibration calibration;
    calibration.manipulator->BuildDefault();
    addPose(calibration, "empty", {}); // never evaluated before: runs
    for (int i = 0; i < 4; ++i) {
        addPose(calibration, "same", {1, 2, 3, 4, 5, 6});
    }
    ManipCalPose* loaded = addPose(calibration, "own load", {1, 2, 3, 4, 5, 6});
    loaded->useOwnToolLoad = true;
    loaded->toolLoad->mass = 5.0;
    addPose(calibration, "back", {1, 2, 3, 4, 5, 6});
    calibration.EvaluatePoses();
    // The runs are the empty pose, the first of the four equal ones, the pose with its own load,
    // and the last one, which goes back to the robot's load. The cache thus remembers the latest
    // configuration, not earlier ones, and a change of load counts as a new one.
    EXPECT_EQ(calibration.forwardKinematicsRuns, 4);
    EXPECT_EQ(calibration.manipulator->toolLoad.mass, 0.0); // restored
}

TEST(ManipulatorCalibration, RestoringOrRebuildingEmptiesTheVariables) {
    ManipulatorCalibration calibration = syntheticCalibration(8);
    calibration.StoreRobot();
    // Two iterations are enough, as the test needs the variable list and not a good fit.
    calibration.optimization.maxIterations = 2;
    calibration.RunCalibration(false, false);
    ASSERT_EQ(calibration.variables.variables.GetSize(), 12u);
    EXPECT_TRUE(calibration.RestoreRobot());
    // Restoring replaces the segments that the variables point into, so the list and its matrices
    // have to go with them.
    EXPECT_EQ(calibration.variables.variables.GetSize(), 0u);
    EXPECT_EQ(calibration.variables.covariance.GetNumRows(), 0u);

    calibration.RunCalibration(false, false);
    calibration.manipulator->BuildDefault(); // any rebuild
    // The rebuild was made on the manipulator itself, so this call is where the calibration finds
    // out that its variables point into segments that are gone.
    calibration.DropStaleVariables();
    EXPECT_EQ(calibration.variables.variables.GetSize(), 0u);

    calibration.RunCalibration(false, false);
    ManipulatorCalibration other;
    // Assignment replaces the robot as well, and here no separate call is needed to empty the
    // list.
    calibration = other;
    EXPECT_EQ(calibration.variables.variables.GetSize(), 0u);
}

TEST(ManipulatorCalibration, CopiesAndSelfAssignmentKeepThePoses) {
    ManipulatorCalibration calibration = syntheticCalibration(3);
    // The reference hides the self-assignment from the compiler, which might otherwise warn about
    // it.
    ManipulatorCalibration& same = calibration;
    calibration = same;
    // An assignment that cleared its own list before copying would lose the poses here.
    EXPECT_EQ(calibration.poses.GetSize(), 3u);
    const ManipulatorCalibration copy(calibration);
    EXPECT_EQ(copy.poses.GetSize(), 3u);
    // Another address at the same index: the copy has poses of its own.
    EXPECT_NE(copy.poses[0], calibration.poses[0]);
    EXPECT_EQ(copy.manipulator->segments.GetSize(), 8u);
}

TEST(ManipulatorCalibration, ArchiveRoundTripResavesTheSameBytes) {
    ManipulatorCalibration calibration = syntheticCalibration(5);
    calibration.poses[1]->useOwnToolLoad = true;
    calibration.poses[1]->toolLoad->mass = 2.5;
    calibration.nominals.Add("N", Vector(1, 2, 3));
    // Puts a stored robot into the calibration, so that the round trip covers it too.
    calibration.StoreRobot();
    calibration.EvaluatePoses();
    const std::vector<std::byte> bytes = TVXSerialize::WriteToBytes(calibration);
    ManipulatorCalibration loaded;
    ASSERT_EQ(TVXSerialize::ReadFromBytes(bytes, loaded), 1);
    // Equal bytes after a second save cover the stored fields that are not checked by name below.
    EXPECT_EQ(TVXSerialize::WriteToBytes(loaded), bytes);
    EXPECT_EQ(loaded.poses.GetSize(), 5u);
    EXPECT_EQ(loaded.poses[1]->toolLoad->mass, 2.5);
    EXPECT_EQ(loaded.manipulator->segments.GetSize(), 8u);
    EXPECT_TRUE(loaded.robotStored);
}

TEST(ManipulatorCalibration, VersionZeroAndBadRecords) {
    // The record is built in pieces, so that the pose count between head and tail can be replaced
    // by a bad one. The version byte comes first, then the robot mode 2 and the base mode 0.
    const Bytes head = B({0x00}) + I32(2) + I32(0) + I32(1) + kEmptyText + kEmptyText + I32(3) + F64(0.5) +
                       B({0x00, 0x01, 0x00}) + zeros(6 * 8) + kEmptyText + I32(0) + I32(0) + zeros(3 * 8) +
                       B({0x01});
    const Bytes tail =
        I32(0) + I32(0) + zeros(128) + B({0x00}) + zeros(61) + B({0x00, 0x00, 0x00}) + B({0x00, 0x00, 0x00});
    // A count of 1, followed by one version 0 pose with an empty name and no joint values.
    const Bytes onePose =
        I32(1) + B({0x00}) + kEmptyText + B({0x01, 0x00, 0x00}) + I32(0) + zeros(2 * 24 + 2 * 128 + 3 * 24);
    ManipulatorCalibration loaded;
    // Set before loading because a version 0 record does not hold this flag: it must still be true
    // afterwards.
    loaded.useOffsetTable = true;
    Load(head + onePose + tail, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.robotCalMode, 2);
    EXPECT_EQ(loaded.baseCalMode, 0);
    EXPECT_EQ(loaded.auxiliaryCount, 3);
    EXPECT_EQ(loaded.orientationWeight, 0.5);
    EXPECT_TRUE(loaded.pullMeasuredAfterRun);
    EXPECT_TRUE(loaded.useOffsetTable);
    EXPECT_EQ(loaded.poses.GetSize(), 1u);
    EXPECT_EQ(loaded.manipulator->segments.GetSize(), 0u);

    // A negative count is refused as a bad record, not taken as an empty list.
    EXPECT_EQ(LoadFailure(head + I32(-1) + tail, [&](CArchive& ar) { loaded.Serialize(ar); }),
              CArchiveException::genericException);
    ManipulatorCalibration truncated;
    // The count promises a million poses but the data holds bytes for about one, so loading runs
    // into the end. Nothing of the attempt may remain in the list.
    EXPECT_EQ(LoadFailure(head + I32(1000000) + onePose, [&](CArchive& ar) { truncated.Serialize(ar); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(truncated.poses.GetSize(), 0u);
}

} // namespace

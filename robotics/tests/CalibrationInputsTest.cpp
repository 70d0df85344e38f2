// Calibration inputs from text files and the moves of nominal positions.
#include "robotics/ManipulatorCalibration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Gives each test a temporary folder of its own, named after the running test, created before it
// and removed with its files after. The tests write small position and joint files there, load
// them and check which lines survive, how the two files join into poses by name, and how nominal
// positions then move to and from those poses.
class CalibrationInputs : public testing::Test {
protected:
    std::string write(const char* name, const std::string& text) {
        const std::filesystem::path path = m_folder / name;
        // Binary mode keeps the mixed line ends as written. The temporary stream closes at the end
        // of the statement, so the file is complete before its path is used.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    void SetUp() override { std::filesystem::create_directories(m_folder); }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    const std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() /
        ("tvx-calibration-inputs-" +
         std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
};

// Comments, blank lines and lines with an unreadable number, inf or nan are dropped, and so is "
// a/b", while the slash in Pose/5 does no harm. Missing coordinates keep the line: P3 and P4 load
// as (0, 0, 0). Columns after the third are ignored.
const char kPositions[] = "// positions in inches\n"
                          "//another\r\n"
                          " a/b,1,2,3\n"
                          "Pose/5,1,2,3\n"
                          "P1,1,2,3\n"
                          "P2,1,x,3\n"
                          "P3\n"
                          "\n"
                          "P4,1,2\n"
                          "P5, 1 ,2,3,4,5\n"
                          "P6,inf,2,3\n"
                          "P7,1,nan,3\n";

// Unlike in a position line, a bad number here becomes 0 and the line stays. P9 has no position
// line, so it must not become a pose.
const char kJoints[] = "// joints\n"
                       "P1,1,2,3,4,5,6\n"
                       "P3,1,2,x,4,5,6\n"
                       "P4,1,2,3\n"
                       "P5,1,2,3,4,5,6,7,8,9,10,11,12\n"
                       "P9,1,2,3,4,5,6\n";

TEST_F(CalibrationInputs, PositionLines) {
    ManipulatorCalibration calibration;
    VectorNamedArray points;
    ASSERT_TRUE(calibration.LoadPosValues(points, write("p.csv", kPositions).c_str()));
    struct Expected {
        const char* name;
        Vector point;
    };
    const Expected expected[] = {
        {"Pose/5", {1, 2, 3}}, {"P1", {1, 2, 3}}, {"P3", {}}, {"P4", {}}, {"P5", {1, 2, 3}}};
    ASSERT_EQ(points.GetSize(), std::size(expected));
    for (std::size_t i = 0; i < points.GetSize(); ++i) {
        EXPECT_EQ(points.GetAt(i).name.str(), expected[i].name);
        EXPECT_EQ(points.GetAt(i).value, expected[i].point) << expected[i].name;
    }
    // The list is emptied first, since it still holds the five points of the load above.
    EXPECT_FALSE(calibration.LoadPosValues(points = {}, write("empty.csv", "").c_str()));
    EXPECT_FALSE(calibration.LoadPosValues(points, (m_folder / "missing.csv").string().c_str()));
    EXPECT_FALSE(calibration.LoadPosValues(points, write("comments.csv", "// only\n\n").c_str()));
}

TEST_F(CalibrationInputs, JointLines) {
    ManipulatorCalibration calibration;
    TVXObArray<JointSet> sets;
    ASSERT_TRUE(calibration.LoadJointValues(sets, write("j.csv", kJoints).c_str()));
    ASSERT_EQ(sets.GetSize(), 5u);
    EXPECT_EQ(sets[1]->count, 6);
    EXPECT_EQ(sets[1]->values[2], 0.0); // unparsable
    EXPECT_EQ(sets[1]->values[3], 4.0);
    EXPECT_EQ(sets[2]->count, 3);
    EXPECT_EQ(sets[3]->count, 9); // the first nine of twelve
    EXPECT_EQ(sets[3]->values[8], 9.0);
}

TEST_F(CalibrationInputs, DataFilesBecomePoses) {
    ManipulatorCalibration calibration;
    calibration.manipulator->BuildDefault();
    // A pose from before the import, which must be replaced and not added to.
    calibration.poses.Add(new ManipCalPose);
    ASSERT_TRUE(
        calibration.LoadTVXDataFiles(write("j.csv", kJoints).c_str(), write("p.csv", kPositions).c_str()));
    // Four names stand in both files; Pose/5 lacks joints and P9 lacks a position.
    ASSERT_EQ(calibration.poses.GetSize(), 4u);
    const char* names[] = {"P1", "P3", "P4", "P5"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calibration.poses[i]->name.str(), names[i]);
        // Each pose gets the six values of the robot, whatever the count in its line.
        EXPECT_EQ(calibration.poses[i]->jointValues.GetSize(), 6u);
    }
    EXPECT_EQ(calibration.poses[0]->jointValues, (GenVec{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(calibration.poses[0]->nominalPosition,
              Vector(1 * 25.4, 2 * 25.4, 3 * 25.4)); // (25.4, 50.8, 76.2)
    EXPECT_EQ(calibration.poses[1]->jointValues, (GenVec{1, 2, 0, 4, 5, 6}));
    EXPECT_EQ(calibration.poses[2]->jointValues, GenVec(6)); // another count: not filled
    // The import evaluates the poses itself; the test makes no call for it.
    EXPECT_GT(calibration.positionRms, 0.0);
    EXPECT_EQ(calibration.jointDataSource.str(), "TVX Data Import");
    EXPECT_EQ(calibration.positionDataSource.str(), "TVX Data Import");
    EXPECT_EQ(calibration.manipulator->toolLoad.mass, 1.0);
    EXPECT_EQ(calibration.manipulator->toolLoad.centerOfGravity, Vector(0, 0, 100));

    EXPECT_FALSE(calibration.LoadTVXDataFiles(write("j.csv", kJoints).c_str(), "/nonexistent/p.csv"));
    // A failed import does not keep the four poses loaded above.
    EXPECT_EQ(calibration.poses.GetSize(), 0u);
}

TEST_F(CalibrationInputs, NominalsMoveBetweenListAndPoses) {
    ManipulatorCalibration calibration;
    calibration.manipulator->BuildDefault();
    ASSERT_TRUE(
        calibration.LoadTVXDataFiles(write("j.csv", kJoints).c_str(), write("p.csv", kPositions).c_str()));
    calibration.nominals.Add("P1", Vector(9, 9, 9));
    // The lower-case p4 still finds P4, as names are matched without regard to case. P3 and P5
    // have no nominal, so their poses are removed.
    calibration.nominals.Add("p4", Vector(1, 1, 1));
    CString message;
    calibration.PushNominalsIntoPoses(message);
    EXPECT_EQ(message.str(), "Set 2 pose nominals.  Removed 2 poses.");
    ASSERT_EQ(calibration.poses.GetSize(), 2u);
    EXPECT_EQ(calibration.poses[1]->nominalPosition, Vector(1, 1, 1));

    // The pull rebuilds the list from active poses: the two old entries give way to P1 with its
    // computed position.
    calibration.poses[1]->active = false;
    calibration.PullMeasuredValuesFromPoses();
    ASSERT_EQ(calibration.nominals.GetSize(), 1u);
    EXPECT_EQ(calibration.nominals.GetAt(0).name.str(), "P1");
    EXPECT_EQ(calibration.nominals.GetAt(0).value, calibration.poses[0]->computedPosition);
}

} // namespace

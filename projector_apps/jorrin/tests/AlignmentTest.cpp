/*
 * Runs the projector layer's alignment against a simulated bench with four known targets, and
 * checks both the calibration it leaves and what the instrument is told. The fixture connects
 * first; the tests then call the layer directly, with an alignment file, a packet or a transform
 * as input. Results are read from the calibration object, from the transforms and reports the
 * instrument recorded, and from the message boxes kept by a process-wide sink. Lengths are
 * millimetres in the calibration and inches in the transform.
 */
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/win32/DrivePath.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/WinUser.h"
#include "projector_apps/jorrin/Released.h"
#include "projector_apps/jorrin/tests/SimulatedBench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>

namespace {

using JorrinTest::HallScenario;
using JorrinTest::SimulatedBench;

struct Target {
    const char* name;
    double x, y, z;
};

// Four targets in the plane z = 0; the simulated projector looks at them from 2000 mm.
constexpr Target kTargets[] = {
    {"A", -600, -400, 0}, {"B", 700, -300, 0}, {"C", 500, 600, 0}, {"D", -400, 500, 0}};

double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

Sim::Kst::KstScenario scenario() {
    Sim::Kst::KstDevice device;
    device.serial = "KST00001";
    for (const Target& target : kTargets) {
        device.targets.push_back({target.x, target.y, target.z});
    }
    return HallScenario({"Hall 3"}, {device});
}

// The alignment file as a former fit left it: positions and the angles near which each target lies.
void writeAlignmentFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    // A failed ASSERT_NE leaves only this helper and not the calling test, which then goes on
    // without a file.
    ASSERT_NE(file, nullptr);
    for (const Target& target : kTargets) {
        // Each angle is written 0.1 degree off the true one: for A, atan2(-600, 2000) is -16.70
        // degrees and goes out as -16.60, and -11.31 goes out as -11.41. The target thus lies
        // about 0.14 degree from the written direction, inside a search radius of 0.5 and outside
        // one of 0.01.
        std::fprintf(file, "[%s]\nX=%g\nY=%g\nZ=%g\nPhi=%g\nTheta=%g\n", target.name, target.x, target.y,
                     target.z, degrees(std::atan2(target.x, 2000.0)) + 0.1,
                     degrees(std::atan2(target.y, 2000.0)) - 0.1);
    }
    std::fclose(file);
}

class Alignment : public ::testing::Test {
protected:
    void SetUp() override {
        bench = std::make_unique<SimulatedBench>(scenario());
        ASSERT_TRUE(bench->projector->Connect());
        bench->dialog.values.searchRadiusDeg = 0.5;
        // Clears what connecting may have recorded, so that a test can compare the whole list with
        // its own boxes.
        tvx::MessageSink::Instance().ClearRecords();
    }
    std::unique_ptr<SimulatedBench> bench;
};

TEST_F(Alignment, AutoAlignMeasuresTheFileTargetsAndReportsTheFit) {
    writeAlignmentFile(bench->instrument.m_alignmentPath.str());
    ASSERT_TRUE(bench->projector->AutoAlign(bench->instrument.m_alignmentPath));
    EXPECT_EQ(bench->projector->m_calibration->GetMeasuredPointCount(), 4u);
    ASSERT_EQ(bench->instrument.transforms.size(), 1u);
    // The projector stands 2000 mm above the origin: 78.74 inches; the axes stay unit.
    const Transform& pose = bench->instrument.transforms[0];
    EXPECT_NEAR(pose.M[2][3], 2000.0 / 25.4, 0.5);
    EXPECT_NEAR(pose.M[0][3], 0.0, 0.5);
    // The first column of the rotation keeps length 1: the change from millimetres to inches
    // touches the translation alone.
    EXPECT_NEAR(pose.M[0][0] * pose.M[0][0] + pose.M[1][0] * pose.M[1][0] + pose.M[2][0] * pose.M[2][0], 1.0,
                1e-9);
    ASSERT_EQ(bench->instrument.reports.size(), 1u);
    const JorrinTest::SentReport& report = bench->instrument.reports[0];
    EXPECT_EQ(report.title, "Alignment Results");
    ASSERT_EQ(report.lines.size(), 6u);
    EXPECT_EQ(report.lines[0], "Alignment " + bench->instrument.m_alignmentPath.str());
    EXPECT_EQ(report.lines[1], "(Look in file, last part labeled [Calibration] contains detailed results.)");
    EXPECT_EQ(report.lines[2], "Points Used 4");
    EXPECT_EQ(report.lines[3], "Valid Points 4");
    EXPECT_EQ(report.lines[4].rfind("Max Error ", 0), 0u);
    // The unit is nine characters long with its leading space, hence the 9; on a shorter line
    // substr would throw.
    EXPECT_EQ(report.lines[5].substr(report.lines[5].size() - 9), " milliDeg");
    std::ifstream results(tvx::MapToLocalPath(Jorrin::Projector::kResultsPath), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(results)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("Alignment " + bench->instrument.m_alignmentPath.str() + "\r\n", 0), 0u);
    // The fit went into the alignment file, from which the next run restores the pose.
    std::ifstream saved(bench->instrument.m_alignmentPath.str());
    const std::string file((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("[Calibration]"), std::string::npos);
}

TEST_F(Alignment, TooFewValidPointsAreReported) {
    writeAlignmentFile(bench->instrument.m_alignmentPath.str());
    bench->dialog.values.searchRadiusDeg = 0.01; // nothing lies that near
    EXPECT_FALSE(bench->projector->AutoAlign(bench->instrument.m_alignmentPath));
    ASSERT_EQ(bench->instrument.reports.size(), 1u);
    EXPECT_EQ(bench->instrument.reports[0].title, "Alignment Failed");
    EXPECT_EQ(bench->instrument.reports[0].lines,
              std::vector<std::string>{"Alignment has 0 valid pts. Must have at least 4."});
}

TEST_F(Alignment, AutoAlignRefusesWhatItCannotUse) {
    EXPECT_FALSE(bench->projector->AutoAlign(""));
    EXPECT_FALSE(bench->projector->AutoAlign(bench->File("missing.txt")));
    EXPECT_FALSE(bench->projector->Remeasure());
    std::vector<std::string> captions;
    for (const tvx::MessageBoxRecord& record : tvx::MessageSink::Instance().Records()) {
        captions.push_back(record.caption);
    }
    // The order of the captions ties each box to its call: the empty name, the missing file, then
    // a remeasure with no calibration yet.
    EXPECT_EQ(captions, (std::vector<std::string>{"No File Specified", "Could not Load Alignment File",
                                                  "No Valid Calibration Object"}));
    EXPECT_EQ(bench->projector->m_calibration, nullptr);
}

TEST_F(Alignment, ManualAlignNeedsFourPoints) {
    OVIPProjectorCAL packet;
    auto* tool = new ProjectorToolCal;
    for (int i = 0; i < 3; ++i) {
        tool->points.Add(new ProjectorToolCalPoint);
    }
    packet.AppendToolCals(tool);
    EXPECT_FALSE(bench->projector->ManualAlign(packet));
    ASSERT_EQ(bench->instrument.reports.size(), 1u);
    EXPECT_EQ(bench->instrument.reports[0].title, "Manual Alignment Failed");
    EXPECT_EQ(bench->instrument.reports[0].lines,
              std::vector<std::string>{"Alignment has 3 pts. Must have at least 4."});
}

TEST_F(Alignment, RestorePoseTakesTheTransformWithoutAnAlignmentFile) {
    EXPECT_FALSE(bench->projector->RestorePose()); // identity: nothing to restore
    bench->instrument.m_alignmentPath = "";
    // A quarter turn with the translation (1, 2, 3) in inches. The calibration describes the
    // opposite direction, so its translation comes back turned and with other signs, in
    // millimetres: (50.8, -25.4, -76.2).
    bench->instrument.m_transform = Transform(0, 0, 90, 1, 2, 3);
    ASSERT_TRUE(bench->projector->RestorePose());
    // The getter hands out an object that the caller must release, which Released does at the end
    // of the test.
    Jorrin::Released<Geometry::CVector3D> translation(bench->projector->m_calibration->GetTranslation());
    EXPECT_NEAR(translation->x, 2 * 25.4, 1e-9);
    EXPECT_NEAR(translation->y, -1 * 25.4, 1e-9);
    EXPECT_NEAR(translation->z, -3 * 25.4, 1e-9);
    ASSERT_EQ(bench->instrument.transforms.size(), 1u);
}

TEST_F(Alignment, ZeroPoseGivesAnIdentityCalibration) {
    ASSERT_TRUE(bench->projector->ZeroPose());
    Jorrin::Released<Geometry::CVector3D> position(bench->projector->m_calibration->GetProjectorPosition());
    EXPECT_EQ(position->Length(), 0.0);
    // Unlike a restored pose, the zero pose is not sent to the instrument.
    EXPECT_TRUE(bench->instrument.transforms.empty());
}

} // namespace

namespace {

// A timer callback takes no pointer of the caller's, so the layer and its answers pass through
// globals.
Jorrin::Projector* g_layer = nullptr;
std::vector<bool> g_answers;

// Runs on the test's own thread, from the message loop inside AutoAlign, so the layer is entered
// again while its first call is still in progress. The timer is killed first, so that it fires
// once and leaves exactly three answers.
void CALLBACK askWhileAligning(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_answers.push_back(g_layer->ZeroPose());
    g_answers.push_back(g_layer->AutoAlign("anything"));
    g_answers.push_back(g_layer->Aligning());
}

TEST_F(Alignment, RequestsThatWouldReplaceTheCalibrationWaitForTheAlignment) {
    writeAlignmentFile(bench->instrument.m_alignmentPath.str());
    g_layer = bench->projector.get();
    g_answers.clear();
    // Fires inside the first target's wait, where the host's packets are handled too.
    SetTimer(nullptr, 0, 100, &askWhileAligning);
    ASSERT_TRUE(bench->projector->AutoAlign(bench->instrument.m_alignmentPath));
    EXPECT_EQ(g_answers, (std::vector<bool>{false, false, true}));
    // Four measured points show that the refused ZeroPose did not swap the calibration under the
    // running alignment.
    EXPECT_EQ(bench->projector->m_calibration->GetMeasuredPointCount(), 4u);
    EXPECT_FALSE(bench->projector->Aligning());
    g_layer = nullptr;
}

} // namespace

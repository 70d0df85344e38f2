// The calibration report of a slide robot, whose frames are pure translations: every number below
// is worked out by hand.
#include "platform/rudave/TextFileContainer.h"
#include "robotics/tests/SlideRobot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tvx::test {
namespace {

// One lone pose with orientation, a group of three tips at (10, 20) measured 1, 2, 3 off, and a
// pair at (50, 5) of which the second is inactive.
ManipulatorCalibration slideCalibration() {
    ManipulatorCalibration calibration;
    BuildSlideRobot(*calibration.manipulator);
    // Robot and base fixed and the tool free in X, Y and Z: these are the three variables of the
    // report.
    calibration.robotCalMode = 0;
    calibration.baseCalMode = 0;
    calibration.toolCalMode = 2;
    // Orientation adds three equations, so the five active poses give 5 * 3 + 3 = 18. The robot
    // reaches z = 10, which makes the residual -1 in z.
    AddPose(calibration, "Alone", {0, 0}, {0, 0, 11}).useOrientation = true;
    const Vector tips[] = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}};
    int i = 1;
    for (const Vector& tip : tips) {
        // The nominal is the point (10, 20, 10) that the robot reaches, plus the error (1, 2, 3),
        // plus the tip.
        AddPose(calibration, ("G" + std::to_string(i++)).c_str(), {10, 20}, Vector(11, 22, 13) + tip, tip);
    }
    AddPose(calibration, "PairA", {50, 5}, {50, 5, 10});
    // It is 2 off in z, yet left out of maximum, average and RMS; the report still lists it with a
    // leading 0.
    AddPose(calibration, "PairB", {50, 5}, {53, 5, 12}, {3, 0, 0}).active = false;
    return calibration;
}

// Puts the tool offsets back to zero after a run and gives the run exact figures.
void exactFigures(ManipulatorCalibration& calibration) {
    // The run moves the tool, so its offsets are cleared and the residuals evaluated again;
    // otherwise the expected lines would depend on the solver's last digits. The robustness is
    // overwritten for the same reason.
    calibration.manipulator->GetTool().offsets = SixDOFVector();
    calibration.EvaluatePoses();
    calibration.robustness = 0.5;
}

// Starts at index from, so a test can skip the model part, whose length it does not fix.
std::vector<std::string> lines(const TextFileContainer& text, std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < text.GetNumLines(); ++i) {
        out.push_back(text.GetLine(i).str());
    }
    return out;
}

// Five poses count, with magnitudes 1, three times sqrt(14) = 3.741657, and 0: the average is
// 12.224972 / 5 = 2.444994 and the RMS sqrt(43 / 5) = 2.932576. G1 is the first of the three equal
// maxima. The ranges are largest minus smallest joint value, 50 - 0 and 20 - 0.
const std::vector<std::string> kAfterModel = {
    "",
    "Base  DOF: Fixed",
    "Robot DOF: Fixed",
    "Tool  DOF: XYZ Only",
    "",
    "XYZ Max 3.741657, Point: G1",
    "XYZ Avg 2.444994, RMS 2.932576",
    "Orient. Max 0.000000, Avg 0.000000, RMS 0.000000",
    "Variables: 3,  Equations: 18,  Robustness: 0.50000",
    "Range of Motion (deg), 50.0, 20.0",
    "",
    "Orientation Weight, 0.100000",
    "Use Tool Orientation Weighting: 0",
    "Orientation Component Weights, 1.000000, 1.000000, 1.000000",
    "",
};

// Sensitivity is the gradient times the root of the variance: X 0.5 * 2 = 1, Y -3 * 1 = -3, Z 2 *
// 0.5 = 1. Rows run from the largest signed sensitivity down, which puts Y last, while the
// correlation table keeps the order of the variables.
const std::vector<std::string> kParameters = {
    "Calibration Parameter,Offset,sqrt(Variance),Gradient,Sensitivity",
    "[ Tool ]:X,0.000000,2.0000e+00,5.0000e-01,1.0000e+00",
    "[ Tool ]:Z,0.000000,5.0000e-01,2.0000e+00,1.0000e+00",
    "[ Tool ]:Y,0.000000,1.0000e+00,-3.0000e+00,-3.0000e+00",
    "",
    "Calibration Parameter Correlation",
    "Parameter,[ Tool ]:X,[ Tool ]:Y,[ Tool ]:Z",
    "[ Tool ]:X,1.0000e+00,5.0000e-01,0.0000e+00",
    "[ Tool ]:Y,5.0000e-01,1.0000e+00,-2.5000e-01",
    "[ Tool ]:Z,0.0000e+00,-2.5000e-01,1.0000e+00",
    "",
};

// The group's residual in the base frame, computed minus nominal, is (-1, -2, -3) and reads (-2,
// 1, -3) in the report frame; the positions are not turned. The offset moves the flange from (10,
// 20, 0) to (11, 22, 3) and the tool to (11, 22, 13), leaving no residual. Poses without
// orientation leave those residual fields blank, and poses outside the table have no offset lines.
const std::vector<std::string> kOffsetsAndPoses = {
    "Offset 0,Max BFT Resid:,0.000000",
    ", FlangePrimeInFlange:,1.000000,2.000000,3.000000,0.000000,0.000000,0.000000,Total Pos:,3.741657,"
    "Total Rot:,0.000000",
    ",,G1,0.000000",
    ",,G2,0.000000",
    ",,G3,0.000000",
    "",
    "Max BFT err:,0.000000",
    "Avg BFT err:,0.000000",
    "RMS BFT err:,0.000000",
    "",
    "Manipulator pose data",
    "Active,Name,ToolInPartX,ToolInPartY,ToolInPartZ,ToolInPartRx,ToolInPartRy,ToolInPartRz,Residual X,"
    "Residual Y,Residual Z,Residual XYZ Mag,Residual Rx,Residual Ry,Residual Rz,Residual Orient.,,Joint 0,"
    "Joint 1,Tool Load,CG X,CG Y,CG Z",
    "1,Alone,0.000000,0.000000,10.000000,0.000000,0.000000,0.000000,0.000000,0.000000,-1.000000,1.000000,"
    "0.000000,0.000000,0.000000,0.000000,,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000",
    "1,G1,10.000000,20.000000,10.000000,0.000000,0.000000,0.000000,-2.000000,1.000000,-3.000000,3.741657,,,,,"
    ","
    "10.000000,20.000000,0.000000,0.000000,0.000000,0.000000",
    ", With "
    "Offset:,11.000000,22.000000,13.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000",
    ", FlangePrimeToBase:,11.000000,22.000000,3.000000,0.000000,0.000000,0.000000",
    "1,G2,10.000000,20.000000,10.000000,0.000000,0.000000,0.000000,-2.000000,1.000000,-3.000000,3.741657,,,,,"
    ","
    "10.000000,20.000000,0.000000,0.000000,0.000000,0.000000",
    ", With "
    "Offset:,11.000000,22.000000,13.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000",
    ", FlangePrimeToBase:,11.000000,22.000000,3.000000,0.000000,0.000000,0.000000",
    "1,G3,10.000000,20.000000,10.000000,0.000000,0.000000,0.000000,-2.000000,1.000000,-3.000000,3.741657,,,,,"
    ","
    "10.000000,20.000000,0.000000,0.000000,0.000000,0.000000",
    ", With "
    "Offset:,11.000000,22.000000,13.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000",
    ", FlangePrimeToBase:,11.000000,22.000000,3.000000,0.000000,0.000000,0.000000",
    "1,PairA,50.000000,5.000000,10.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,,,,,"
    ","
    "50.000000,5.000000,0.000000,0.000000,0.000000,0.000000",
    "0,PairB,50.000000,5.000000,10.000000,0.000000,0.000000,0.000000,0.000000,0.000000,-2.000000,2.000000,,,,"
    ",,"
    "50.000000,5.000000,0.000000,0.000000,0.000000,0.000000",
    "",
    "Offset Comp Residual Count,3",
    "Offset Comp Max Residual Mag,0.000000",
    "Offset Comp Avg Residual Mag,0.000000",
};

// Takes pointers, so that listing the shared parts does not copy them into the initializer list.
std::vector<std::string> joined(std::initializer_list<const std::vector<std::string>*> parts) {
    std::vector<std::string> out;
    for (const auto* part : parts) {
        out.insert(out.end(), part->begin(), part->end());
    }
    return out;
}

// The report in the frame turned 90 degrees about z: residual (x, y, z) reads (y, -x, z).
const Transform kReportFrame(0, 0, 90, 5, 5, 5);

TEST(CalibrationReport, LeastSquaresRunHasEverySection) {
    ManipulatorCalibration calibration = slideCalibration();
    calibration.RunCalibration(false, false);
    exactFigures(calibration);
    ManipCalVariableManager& v = calibration.variables;
    // The figures below are written by index into three rows and columns, so they need exactly
    // these variables.
    ASSERT_EQ(v.variables.GetSize(), 3u);
    const double covariance[3] = {4.0, 1.0, 0.25};
    const double correlation[3][3] = {{1, 0.5, 0}, {0.5, 1, -0.25}, {0, -0.25, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            // The report shows the roots of the diagonal: 4, 1 and 0.25 become 2, 1 and 0.5.
            v.covariance(i, j) = i == j ? covariance[i] : 0.0;
            v.correlation(i, j) = correlation[i][j];
        }
    }
    v.gradient = {0.5, -3.0, 2.0}; // sensitivities 1, -3, 1: the equal ones keep their order

    TextFileContainer model;
    // Made after the offsets are back to zero, so it matches the opening part of the full report;
    // its line count tells where the rest begins.
    calibration.manipulator->CreateReport(model);
    TextFileContainer report;
    ASSERT_TRUE(calibration.CreateReport(report, kReportFrame));
    // Guards the indexing below and shows that something follows the model part.
    ASSERT_GT(report.GetNumLines(), model.GetNumLines());
    for (std::size_t i = 0; i < model.GetNumLines(); ++i) {
        EXPECT_EQ(report.GetLine(i).str(), model.GetLine(i).str());
    }
    EXPECT_EQ(lines(report, model.GetNumLines()), joined({&kAfterModel, &kParameters, &kOffsetsAndPoses}));
}

// A residual a hair below zero, as rounding leaves them, is shown as 0.000000 without a sign.
TEST(CalibrationReport, ANumberPrintedAsZeroHasNoSign) {
    ManipulatorCalibration calibration = slideCalibration();
    // In the report frame the y residual of -1e-9 becomes X, which plain formatting would print as
    // -0.000000. PairA is the last pose but one.
    calibration.poses[calibration.poses.GetSize() - 2]->nominalPosition.y += 1e-9; // PairA
    exactFigures(calibration);
    TextFileContainer report;
    ASSERT_TRUE(calibration.CreateReport(report, kReportFrame));
    const std::vector<std::string> text = lines(report, 0);
    // Without this flag the search for a signed zero would also pass if the PairA line were
    // missing.
    bool pairA = false;
    for (const std::string& line : text) {
        EXPECT_EQ(line.find("-0.000000"), std::string::npos) << line;
        // A search with rfind at position 0 tests for a prefix, here up to and including Residual
        // X.
        pairA |=
            line.rfind("1,PairA,50.000000,5.000000,10.000000,0.000000,0.000000,0.000000,0.000000,", 0) == 0;
    }
    EXPECT_TRUE(pairA);
}

TEST(CalibrationReport, HookeJeevesRunHasNoParameterSection) {
    ManipulatorCalibration calibration = slideCalibration();
    // The first argument selects the Hooke-Jeeves search, which leaves no covariance or gradient
    // to report.
    calibration.RunCalibration(true, false);
    exactFigures(calibration);
    TextFileContainer model;
    calibration.manipulator->CreateReport(model);
    TextFileContainer report;
    ASSERT_TRUE(calibration.CreateReport(report, kReportFrame));
    EXPECT_EQ(lines(report, model.GetNumLines()), joined({&kAfterModel, &kOffsetsAndPoses}));
}

} // namespace
} // namespace tvx::test

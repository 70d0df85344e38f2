// The tool as a person runs it: arguments in, JSON Lines and the exit code out.
#include "testing/RunCommand.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using tvx::test::CommandRun;
using tvx::test::ErrorOutput;

CommandRun runTool(const std::string& arguments) {
    return tvx::test::RunCommand(std::string(ROBOT_TOOL) + " " + arguments);
}

// The three numbers after "key": [ following the first "frame" (a key or a name).
std::vector<double> triple(const std::string& line, const std::string& frame, const std::string& key) {
    // The frame's name narrows the search first, because keys such as "t" occur once per frame in
    // a line.
    std::size_t at = line.find("\"" + frame + "\"");
    // The 5 covers the two quotes, the colon, the space and the bracket, so at lands on the first
    // digit or sign.
    at = line.find("\"" + key + "\": [", at) + key.size() + 5;
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        std::size_t used = 0;
        // std::stod stops at the first character that is not part of the number and tells how many
        // it used. In "1, 2, 3" it uses one, and two more skip the comma and the space to reach
        // the 2.
        values.push_back(std::stod(line.substr(at), &used));
        at += used + 2;
    }
    return values;
}

// Files live in a folder of this process, removed at its end, so that test runs of other checkouts
// never share them.
std::string tempPath(const char* name) {
    // Made on the first call and shared by all later ones, so files written by one helper are
    // found under the same name by another.
    static const tvx::test::TempFolder folder;
    return folder.path(std::string("tvx-robot-tool-") + name);
}

// The expected figures carry six decimals, so their own rounding takes up to 5e-7 of the allowed
// 1e-6. Angles are compared as plain numbers: -180 in place of 180 would fail, although it is the
// same direction.
TEST(RobotTool, ForwardKinematicsOfTheDefaultRobot) {
    struct Case {
        const char* joints;
        std::vector<double> t, r;
    };
    const Case cases[] = {
        {"0,0,0,0,0,0", {1578.111973, 0, 1751.075107}, {180, -70, 180}},
        {"10,20,-30,40,50,60", {1393.371866, 245.689054, 1274.517079}, {-25.122072, -59.002082, 72.502233}},
    };
    for (const Case& c : cases) {
        const CommandRun run = runTool(std::string("fk --joints ") + c.joints);
        ASSERT_EQ(run.exit, 0);
        const std::vector<double> t = triple(run.text, "toolInBase", "t"),
                                  r = triple(run.text, "toolInBase", "r");
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(t[i], c.t[i], 1e-6) << c.joints;
            EXPECT_NEAR(r[i], c.r[i], 1e-6) << c.joints;
        }
        EXPECT_NE(run.text.find("\"ok\": true"), std::string::npos);
    }
}

// Saves the built-in model, loads it again and asks both for the same pose. Comparing the whole
// output, links included, catches a value that is lost or rounded on the way through the file.
TEST(RobotTool, SavedModelAnswersLikeTheDefault) {
    const std::string path = tempPath("model.robot");
    const CommandRun saved = runTool("save --out " + path);
    ASSERT_EQ(saved.exit, 0);
    // The exact size makes a change to the file format show up here, even one that the tool itself
    // could still read back.
    EXPECT_NE(saved.text.find("\"bytes\": 1619"), std::string::npos);
    EXPECT_NE(saved.text.find("\"name\": \"tvx-robot-tool-model\""), std::string::npos);
    const CommandRun fromFile = runTool("fk --model " + path + " --joints 10,20,-30,40,50,60 --links");
    const CommandRun builtIn = runTool("fk --joints 10,20,-30,40,50,60 --links");
    EXPECT_EQ(fromFile.text, builtIn.text);
    EXPECT_NE(builtIn.text.find("\"name\": \"Elbow\""), std::string::npos);
    std::filesystem::remove(path);
}

// Each option is checked by a trace it leaves in the output: a deflection, the drawn polylines,
// the base frame and a joint limit.
TEST(RobotTool, OptionsChangeTheModel) {
    const CommandRun loaded = runTool("fk --load 10,0,0,100 --flex 3:0,0,50 --joints 0,30,0,0,0,0 --links");
    ASSERT_EQ(loaded.exit, 0);
    // Of the three flexibility numbers only the last is not zero, and it is the third component of
    // the Elbow's deflection that must differ from zero.
    EXPECT_NE(triple(loaded.text, "Elbow", "deflection")[2], 0.0);
    const std::string svg = tempPath("views.svg");
    ASSERT_EQ(runTool("fk --joints 0,0,0,0,0,0 --joints 10,20,-30,40,50,60 --svg " + svg).exit, 0);
    std::ifstream drawing(svg);
    const std::string text((std::istreambuf_iterator<char>(drawing)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(text.starts_with("<svg"));
    std::size_t polylines = 0;
    // Searching on from at + 1 steps past the match just counted; searching from at would find it
    // again forever.
    for (std::size_t at = text.find("<polyline"); at != std::string::npos;
         at = text.find("<polyline", at + 1)) {
        ++polylines;
    }
    EXPECT_EQ(polylines, 4u); // two runs, each seen from the side and from above
    std::filesystem::remove(svg);
    const CommandRun info = runTool("info --base 1,2,3,0,0,90 --limit 1:-10,10");
    ASSERT_EQ(info.exit, 0);
    EXPECT_NE(info.text.find("\"translation\": [1, 2, 3]"), std::string::npos);
    EXPECT_NE(info.text.find("\"lowerLimit\": -10"), std::string::npos);
}

// The target is the tool pose that the forward test expects for joints 10,20,-30,40,50,60. The
// answer is judged by the pose it reaches and not by its joints, since different joint sets can
// reach one pose.
TEST(RobotTool, InverseKinematicsAndJacobian) {
    const CommandRun reached =
        runTool("ik --target 1393.371866,245.689054,1274.517079,-25.122072,-59.002082,72.502233");
    ASSERT_EQ(reached.exit, 0);
    EXPECT_NE(reached.text.find("\"ok\": true"), std::string::npos);
    EXPECT_NE(reached.text.find("\"jacobian\": \"analytic\""), std::string::npos);
    const std::vector<double> t = triple(reached.text, "toolInBase", "t");
    // As coarse as the solver's own position tolerance, which the failure message below prints as
    // 0.100.
    EXPECT_NEAR(t[0], 1393.371866, 0.1);
    EXPECT_NEAR(t[2], 1274.517079, 0.1);

    // A target out of reach is an answer and not a failure of the tool: the exit code stays 0, and
    // "ok" and the messages tell the outcome. The text compared ends before the orientation error,
    // so that figure is left open.
    const CommandRun unreachable = runTool("ik --target 4000,0,1500,180,-70,180");
    ASSERT_EQ(unreachable.exit, 0);
    EXPECT_NE(unreachable.text.find("\"ok\": false"), std::string::npos);
    EXPECT_NE(unreachable.text.find("\"messages\": [\"No Inverse Kinematic Solution found.\", "
                                    "\"Position: error = 1227.882, tolerance = 0.100 FAILED\", "
                                    "\"Orientation: error = "),
              std::string::npos)
        << unreachable.text;
    // Starts five degrees away from the known solution on every joint. Giving weights makes the
    // solver report a numeric Jacobian, where the plain run above reports the analytic one.
    const CommandRun weighted =
        runTool("ik --weights 1,1,1 --start 5,25,-25,45,45,65 "
                "--target 1393.371866,245.689054,1274.517079,-25.122072,-59.002082,72.502233");
    EXPECT_NE(weighted.text.find("\"jacobian\": \"numeric\""), std::string::npos);

    const CommandRun jacobian = runTool("jacobian --joints 0,0,0,0,0,0");
    ASSERT_EQ(jacobian.exit, 0);
    EXPECT_TRUE(jacobian.text.starts_with("{\"joints\": [0, 0, 0, 0, 0, 0], \"jacobian\": [["));
    // A row has one entry per joint. It is matched as printed text, so an entry that comes out as
    // -0 or 0.9999999 would fail.
    EXPECT_NE(jacobian.text.find("[0, -1, -1, 0, 1, 0]"), std::string::npos) << jacobian.text;
}

// The number after "key": in the text from position at on.
double numberAfter(const std::string& text, const std::string& key, std::size_t at = 0) {
    // The 4 covers the two quotes, the colon and the space. Keys such as "rms" occur in several
    // sections, so callers pass the position of a section's name to get the value that follows it.
    at = text.find("\"" + key + "\": ", at);
    return std::stod(text.substr(at + key.size() + 4));
}

// Works backwards from a known answer: forward kinematics with a displaced base gives the
// measurements, then calibrate gets the same tool but no base and has to find the six base values.
TEST(RobotTool, CalibrationRecoversAKnownBase) {
    // Positions (inches) of the tool of a robot whose base stands at a known frame.
    const std::string jointFile = tempPath("joints.csv"), positionFile = tempPath("positions.csv");
    std::ofstream joints(jointFile), positions(positionFile);
    for (int i = 0; i < 10; ++i) {
        // Each joint moves at its own pace, so the poses differ in every joint: the first set is
        // -30,0,10,0,20,0 and the last is 33,27,-26,99,65,-81.
        const std::string set = std::to_string(i * 7 - 30) + "," + std::to_string(i * 3) + "," +
                                std::to_string(10 - i * 4) + "," + std::to_string(i * 11) + "," +
                                std::to_string(20 + i * 5) + "," + std::to_string(-i * 9);
        const CommandRun fk = runTool("fk --base 1,2,3,0.1,0.2,0.3 --tool 0,0,200,0,0,0 --joints " + set);
        const std::vector<double> t = triple(fk.text, "toolInPart", "t");
        char line[200];
        // The tool prints millimetres and the position file holds inches. Seventeen significant
        // digits bring a double back exactly; fewer would add an error of their own to the
        // residuals checked below.
        std::snprintf(line, sizeof line, "P%d,%.17g,%.17g,%.17g\n", i, t[0] / 25.4, t[1] / 25.4, t[2] / 25.4);
        positions << line;
        joints << "P" << i << "," << set << "\n";
    }
    // Both files must be closed before the tool reads them, or the last lines could still be in
    // the stream buffers.
    joints.close();
    positions.close();
    const std::string archive = tempPath("calibration.cal");
    const CommandRun run =
        runTool("calibrate --tool 0,0,200,0,0,0 --robot-mode Fixed --tool-mode Fixed --joint-file " +
                jointFile + " --position-file " + positionFile + " --archive " + archive + " --poses");
    ASSERT_EQ(run.exit, 0);
    EXPECT_NE(run.text.find("\"ok\": true"), std::string::npos) << run.text;
    EXPECT_EQ(numberAfter(run.text, "poses"), 10);
    // Ten poses with three coordinates each.
    EXPECT_EQ(numberAfter(run.text, "equations"), 30);
    // Before solving, the base is off by 1, 2 and 3 mm, about 3.7 mm in all, so the residual
    // starts well above 1. After solving almost nothing may remain, because the data has no noise.
    EXPECT_GT(numberAfter(run.text, "rms", run.text.find("\"start\"")), 1.0);
    EXPECT_LT(numberAfter(run.text, "rms", run.text.find("\"position\"")), 1e-6);
    const char* names[] = {"[ Base ]:X",  "[ Base ]:Y",  "[ Base ]:Z",
                           "[ Base ]:Rx", "[ Base ]:Ry", "[ Base ]:Rz"};
    const double expected[] = {1, 2, 3, 0.1, 0.2, 0.3};
    for (int k = 0; k < 6; ++k) {
        // The value is searched for from the variable's name onwards, so each expected number is
        // compared with its own variable.
        const std::size_t at = run.text.find(std::string("\"name\": \"") + names[k] + "\"");
        ASSERT_NE(at, std::string::npos) << names[k];
        EXPECT_NEAR(numberAfter(run.text, "value", at), expected[k], 1e-6) << names[k];
        EXPECT_NE(run.text.find("\"sigma\"", at), std::string::npos);
    }
    EXPECT_NE(run.text.find("\"residual\""), std::string::npos);

    // The archive has to hold the solved base: loaded without solving, the residual is small from
    // the start. "ok" is still false, since no solve took place.
    const CommandRun again = runTool("calibrate --load-archive " + archive + " --no-solve");
    ASSERT_EQ(again.exit, 0);
    EXPECT_LT(numberAfter(again.text, "rms", again.text.find("\"start\"")), 1e-6);
    EXPECT_NE(again.text.find("\"ok\": false"), std::string::npos);

    // The pattern search gives no standard deviations, so "sigma" must be missing here, while the
    // link length freed by --vary has to appear among the variables.
    const CommandRun pattern = runTool(
        "calibrate --tool 0,0,200,0,0,0 --robot-mode Full --tool-mode Fixed --vary 2:Theta,A --hooke-jeeves "
        "--joint-file " +
        jointFile + " --position-file " + positionFile);
    ASSERT_EQ(pattern.exit, 0);
    EXPECT_NE(pattern.text.find("\"name\": \"Shoulder:A\""), std::string::npos);
    EXPECT_EQ(pattern.text.find("\"sigma\""), std::string::npos);
    for (const std::string& path : {jointFile, positionFile, archive}) {
        std::filesystem::remove(path);
    }
}

// Joint and position files (inches) of the default robot with a 50, 30, 200 tool: each pose's
// joints turned by `turn` before the robot measured it; names from `names`.
struct DataFiles {
    // Each test its own files: ctest runs the tests side by side.
    explicit DataFiles(const std::string& test)
        : joints(tempPath((test + "-joints.csv").c_str())),
          positions(tempPath((test + "-positions.csv").c_str())) {}
    // Runs on a failed ASSERT as well, because that only returns from the test body.
    ~DataFiles() {
        std::filesystem::remove(joints);
        std::filesystem::remove(positions);
    }
    std::string joints;
    std::string positions;
};

// Writes what the encoders read next to what the robot measured with its true joint angles. With
// offset 90 and minus set, an encoder value of 8 stands for a true angle of 90 - 8 = 82. The calls
// to fk get the true angles, the joint file gets the encoder values. Both files are closed on
// return, before a caller runs the tool on them.
void writeData(const DataFiles& files, int count, const char* base, const double (&offset)[6],
               const bool (&minus)[6], const char* tip = "50,30,200") {
    std::ofstream joints(files.joints), positions(files.positions);
    for (int i = 0; i < count; ++i) {
        std::string encoders, measured;
        for (int k = 0; k < 6; ++k) {
            // Gives whole degrees from -45 to 44 without a random generator, so every run sees the
            // same data. The step of 37 shares no factor with 90, so a joint repeats a value only
            // after 90 poses.
            const double e = ((i * 37 + k * 53) % 90) - 45.0;
            if (k != 0) {
                encoders += ',';
                measured += ',';
            }
            encoders += std::to_string(e);
            measured += std::to_string(offset[k] + (minus[k] ? -e : e));
        }
        const CommandRun fk =
            runTool(std::string("fk --base ") + base + " --tool " + tip + ",0,0,0 --joints " + measured);
        const std::vector<double> t = triple(fk.text, "toolInPart", "t");
        char line[200];
        std::snprintf(line, sizeof line, "P%d,%.17g,%.17g,%.17g\n", i, t[0] / 25.4, t[1] / 25.4, t[2] / 25.4);
        positions << line;
        joints << "P" << i << "," << encoders << "\n";
    }
}

// Plants quarter-turn offsets and reversed directions and expects the full search to find them
// again. The second run shows that a time limit ends a search early and still leaves a result to
// print.
TEST(RobotTool, DiscoverFindsPlantedOffsetsAndStopsWhenAsked) {
    const DataFiles files("discover");
    const double offset[6] = {0, 90, 0, -90, 0, 180};
    const bool minus[6] = {false, true, false, false, true, false};
    writeData(files, 5, "0,0,0,0,0,0", offset, minus);
    const std::string data =
        " --tool 50,30,200,0,0,0 --joint-file " + files.joints + " --position-file " + files.positions;
    const CommandRun found = runTool("discover --rms --jobs 3" + data);
    ASSERT_EQ(found.exit, 0);
    EXPECT_LT(numberAfter(found.text, "bestRms"), 1e-6) << found.text;
    // Six joints with eight choices each, four quarter-turn offsets in two directions, make 8^6 =
    // 262144. The exact count shows that three jobs together skip nothing and count nothing twice.
    EXPECT_EQ(numberAfter(found.text, "combinations"), 262144);
    EXPECT_NE(found.text.find("\"aborted\": false"), std::string::npos);
    // Shoulder is the second joint, planted with offset 90 and a reversed direction.
    EXPECT_NE(found.text.find("{\"name\": \"Shoulder\", \"offset\": 90, \"minus\": true}"), std::string::npos)
        << found.text;

    const CommandRun stopped = runTool("discover --mode recursive --seconds 0.001" + data);
    ASSERT_EQ(stopped.exit, 0);
    EXPECT_NE(stopped.text.find("\"aborted\": true"), std::string::npos) << stopped.text;
    // Stopped at the first report after the limit (the search reports every 1000 combinations; on a
    // busy machine that can be a report of the preparation, before any), before the whole enumeration.
    const double reached = numberAfter(stopped.text, "combinations");
    // The remainder is 0 for a count of 0 too, so a stop during the preparation passes as well.
    EXPECT_EQ(std::fmod(reached, 1000.0), 0.0) << stopped.text;
    EXPECT_LT(reached, 262144);
}

// Checks the order of the figures and not their exact values, since the number of runs that fit
// into half a second depends on the machine.
TEST(RobotTool, KickoutRunsUntilItsTimeIsUp) {
    const DataFiles files("kickout");
    // No offsets and no reversed joints: only the displaced base is left for the calibration to
    // find.
    const double offset[6] = {};
    const bool minus[6] = {};
    writeData(files, 8, "1,2,3,0.1,0.2,0.3", offset, minus, "0,0,200");
    const CommandRun run =
        runTool("kickout --seconds 0.5 --jobs 2 --seed 4 --tool 0,0,200,0,0,0 --joint-file " + files.joints +
                " --position-file " + files.positions);
    ASSERT_EQ(run.exit, 0);
    EXPECT_GE(numberAfter(run.text, "runs"), 1);
    const double best = numberAfter(run.text, "bestRms"), average = numberAfter(run.text, "averageRms"),
                 worst = numberAfter(run.text, "worstRms");
    // The small factor allows for rounding. When all runs end alike, a sum divided by their number
    // can differ from the single value in its last digits.
    EXPECT_LE(best, average * (1 + 1e-12));
    EXPECT_LE(average, worst * (1 + 1e-12));
    EXPECT_LT(best, 1e-6);
    EXPECT_NE(run.text.find("\"name\": \"[ Base ]:X\""), std::string::npos) << run.text;
}

// Runs the options that work on measured data together, on twelve poses of which one is bad on
// purpose. Because the true base and the bad pose are known, the fit, the dropped pose and the
// report can each be checked.
TEST(RobotTool, CalibrationWithTipsBaseFitOutliersReportAndCoverage) {
    // Three tips measured at each of four configurations of a robot whose base stands at 1, 2, 3;
    // one more pose measured 5 mm off.
    const std::string jointFile = tempPath("tips-joints.csv"), positionFile = tempPath("tips-positions.csv"),
                      tipFile = tempPath("tips.csv"), reportFile = tempPath("report.csv");
    std::ofstream joints(jointFile), positions(positionFile), tips(tipFile);
    const char* tipList[] = {"0,0,200", "60,0,180", "0,70,190"};
    const char* sets[] = {"0,10,-20,30,40,50", "-30,20,10,-40,60,10", "25,-10,30,15,-35,70",
                          "50,5,-5,60,20,-30"};
    int n = 0;
    for (const char* set : sets) {
        for (const char* tip : tipList) {
            const CommandRun fk =
                runTool(std::string("fk --base 1,2,3,0,0,0 --tool ") + tip + ",0,0,0 --joints " + set);
            std::vector<double> t = triple(fk.text, "toolInPart", "t");
            // The last of the twelve, T11: fourth joint set with the third tip. Only its height is
            // changed.
            if (n == 11) {
                t[2] += 5.0;
            }
            char line[200];
            std::snprintf(line, sizeof line, "T%d,%.17g,%.17g,%.17g\n", n, t[0] / 25.4, t[1] / 25.4,
                          t[2] / 25.4);
            positions << line;
            joints << "T" << n << "," << set << "\n";
            tips << "T" << n << "," << tip << "\n";
            ++n;
        }
    }
    joints.close();
    positions.close();
    tips.close();
    const CommandRun run = runTool(
        "calibrate --robot-mode Fixed --base-mode 6DOF --tool-mode Fixed --best-fit-base --tip-file " +
        tipFile + " --tolerance 0.001,0.001 --drop-outliers 3 --coverage 0,10,-20,30,40,60 --report " +
        reportFile + " --joint-file " + jointFile + " --position-file " + positionFile);
    ASSERT_EQ(run.exit, 0) << run.text;
    EXPECT_NE(run.text.find("\"baseFit\": {\"ok\": true"), std::string::npos) << run.text;
    const std::vector<double> base = triple(run.text, "baseFit", "t"); // the outlier pulls the fit a little
    for (int k = 0; k < 3; ++k) {
        // The base is fitted while T11 is still among the data, so it may be off by up to 3 mm on
        // each axis.
        EXPECT_NEAR(base[k], k + 1.0, 3.0);
    }
    EXPECT_NE(run.text.find("\"eliminated\": [\"Eliminated Outlier: T11   Error: "), std::string::npos)
        << run.text;
    EXPECT_NE(run.text.find("\"toleranceOk\": true"), std::string::npos) << run.text;
    EXPECT_EQ(numberAfter(run.text, "offsetEntries"), 4);
    // The pose asked about differs from the first joint set in the last joint only, by 10 degrees.
    // Spread over six joints that is 10 / 6.
    EXPECT_NEAR(numberAfter(run.text, "coverage"), 10.0 / 6.0, 1e-12);
    const std::size_t results = run.text.find("\"results\": \"RMS: ");
    ASSERT_NE(results, std::string::npos);

    // The report's fixed texts, and its figures as the JSON gives them.
    std::ifstream in(reportFile);
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    char expected[200];
    // Built from the numbers in the JSON with six decimals, so the report and the JSON must agree
    // without either figure being fixed here.
    std::snprintf(expected, sizeof expected, "XYZ Avg %f, RMS %f",
                  numberAfter(run.text, "avg", run.text.find("\"position\"")),
                  numberAfter(run.text, "rms", run.text.find("\"position\"")));
    EXPECT_NE(report.find(expected), std::string::npos) << expected;
    // Matched character by character, spelling and line ends included, so any change in the
    // report's wording fails here.
    for (const char* text :
         {"Base  DOF: 6DOF\n", "Robot DOF: Fixed\n", "Tool  DOF: Fixed\n", "Orgin Kg",
          "Calibration Parameter,Offset,sqrt(Variance),Gradient,Sensitivity\n", "Offset 3,Max BFT Resid:,",
          "Manipulator pose data\n", "0,T11,", "Offset Comp Residual Count,12\n"}) {
        EXPECT_NE(report.find(text), std::string::npos) << text;
    }
    for (const std::string& path : {jointFile, positionFile, tipFile, reportFile}) {
        std::filesystem::remove(path);
    }
}

TEST(RobotTool, DialogListsTheTemplateOfTheLibrary) {
    const CommandRun run = runTool("dialog 1001");
    ASSERT_EQ(run.exit, 0);
    // Searching backwards from position 0 can only match at the very start, so this line has to
    // come first.
    EXPECT_EQ(
        run.text.rfind(
            "{\"dialog\": 1001, \"caption\": \"Manipulator Segment Properties - Denavit-Hartenberg\"}\n", 0),
        0u);
    const struct {
        int id;
        const char* control;
    } controls[] = {{1068, "\"class\": \"Edit\""}, {1007, "\"text\": \"None\""},
                    {1055, "\"text\": \"Theta\""}, {1020, "\"text\": \"Enable\""},
                    {1023, "\"text\": \"Zero\""},  {1070, "\"text\": \"Previous\""},
                    {1071, "\"text\": \"Next\""},  {1051, "\"class\": \"Button\""},
                    {1047, "\"class\": \"Edit\""}, {1080, "\"class\": \"Edit\""}};
    for (const auto& c : controls) {
        // The comma after the number makes the whole id match: looking for 107 would not stop at
        // 1070.
        const std::string line = "{\"id\": " + std::to_string(c.id) + ", ";
        const std::size_t at = run.text.find(line);
        ASSERT_NE(at, std::string::npos) << c.id;
        // Cuts out the one line of this control, so the same text on another control's line does
        // not count.
        EXPECT_NE(run.text.substr(at, run.text.find('\n', at) - at).find(c.control), std::string::npos)
            << c.id;
    }
    EXPECT_NE(runTool("dialog 1000").text.find("\"text\": \"Invert\""), std::string::npos);
}

// Exit code 2 means that the arguments were refused, 1 that a well-formed command failed while
// running, here because its files do not exist.
TEST(RobotTool, WrongUsageExitsWithTwoAndFailuresWithOne) {
    struct Case {
        const char* arguments;
        int exit;
    };
    const Case cases[] = {
        {"", 2},
        {"walk", 2},
        {"fk", 2},
        {"fk --joints 1,x", 2},
        {"fk --joints nan,0,0,0,0,0", 2},
        {"fk --joints 0,0,0,0,0,0 --base 1,2,3", 2},
        {"fk --flex 0:1,1,1 --joints 0", 2}, // the base has no flexibility
        {"fk --flex x:1,1,1 --joints 0", 2},
        {"info --mass 99:1,1,0,0,0", 2},
        {"info --limit 1:-10,inf", 2},
        {"save", 2},
        {"ik", 2},
        {"ik --target 1,2,3", 2},
        {"ik --target 1,2,3,4,5,6 --start 1,2", 2},
        {"ik --target 1,2,3,4,5,6 --position-tolerance 1e400", 2},
        {"jacobian --joints 1,2", 2},
        {"calibrate", 2},
        {"calibrate --robot-mode Sideways --load-archive a.cal", 2},
        {"calibrate --drop-outliers 1.5", 2},
        {"discover", 2},
        {"discover --mode spiral", 2},
        {"kickout --jobs -1", 2},
        {"dialog 1003", 2},
        {"fk --model /nonexistent.robot --joints 0", 1},
        {"calibrate --load-archive /nonexistent.cal", 1},
        {"calibrate --joint-file /nonexistent --position-file /nonexistent", 1},
    };
    for (const Case& c : cases) {
        // Calls RunCommand directly and not through runTool, because the messages under test go to
        // the error output, which has to be kept.
        const CommandRun run =
            tvx::test::RunCommand(std::string(ROBOT_TOOL) + " " + c.arguments, {.errors = ErrorOutput::keep});
        EXPECT_EQ(run.exit, c.exit) << c.arguments;
        EXPECT_TRUE(run.errors.starts_with("robot: ")) << c.arguments << "\n" << run.errors;
        // Compares two truths: the hint at the help must be there when the usage was wrong and
        // must be missing when the command itself failed.
        EXPECT_EQ(run.errors.find("see robot --help") != std::string::npos, c.exit == 2) << c.arguments;
    }
}

} // namespace

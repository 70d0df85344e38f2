/*
 * Runs the tool in-process through Run with literal command lines and checks the exit code and the
 * JSON lines it prints. The command lines go through RunTrajectoryTool, which splits the captured
 * output so that a record can be compared whole, by prefix or by search. Exit code 0 stands for
 * success, 1 for an operation or file that failed, and 2 for an argument value the command line
 * does not accept. Some tests also write to the temporary directory and read the file back, by
 * hand or through a second run.
 */
#include "tools/projection/ProjectionTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ProjectionTool {
namespace {

struct TrajectoryResult {
    int code;
    std::vector<std::string> lines;
};

// The error stream is captured but dropped, so a test sees a failure through the exit code and the
// records only.
TrajectoryResult RunTrajectoryTool(std::vector<const char*> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    TrajectoryResult result{Run(arguments, out, err), {}};
    // The text is taken after Run has returned. The newline after the last record adds no empty
    // line, so lines.back() is the last record itself.
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        result.lines.push_back(line);
    }
    return result;
}

// The angle is chosen to land on a whole device word: 1.373291015625 * 65536 / 90 = 1000, which is
// the 03E8 seen in the hex text.
TEST(TrajectoryTool, FrameOfTwoPoints) {
    const TrajectoryResult r =
        RunTrajectoryTool({"--point", "0,0", "--point", "1.373291015625,0", "--frames"});
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(
        r.lines[0],
        R"({"record": "input", "op": "point", "result": 1, "last_error": 0, "count": 1, "open_count": 0})");
    // The two points become four in the frame. The length 30 (1E), the time 68 (44) and the
    // checksum 7E must agree with the same bytes inside the hex text.
    EXPECT_EQ(r.lines[3], R"({"record": "frame", "result": 1, "command": "31", "points": 4, "length": 30, )"
                          R"("time": 68, "checksum": "7E", )"
                          R"("hex": "31001E000044007E0000001F00006303E81F00003203E800000063000000000032"})");
}

TEST(TrajectoryTool, PointsRunsAndSummary) {
    const TrajectoryResult r =
        RunTrajectoryTool({"--colour", "0x0FFF0000", "--point", "0,0", "--point", "1,0", "--move", "2,2",
                           "--point", "2,2", "--trajectory", "--timing", "60", "--frames"});
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.lines.size(), 14u);
    // The move raises the count from 2 to 4, so it adds two points, and the point after it makes
    // 5.
    EXPECT_EQ(
        r.lines[2],
        R"({"record": "input", "op": "move", "result": 1, "last_error": 0, "count": 4, "open_count": 0})");
    EXPECT_EQ(r.lines[5], R"({"record": "point", "index": 0, "phi": 0, "theta": 0, "flags": 47, )"
                          R"("duration": 0, "lit": true})");
    // The first point added by the move is dark and still at 1 degree: 65536 / 90 gives the word
    // 728.
    EXPECT_EQ(r.lines[7], R"({"record": "point", "index": 2, "phi": 728, "theta": 0, "flags": 0, )"
                          R"("duration": 0, "lit": false})");
    // Neighbouring runs share a point: drawing ends at index 1, where the move starts, and the
    // move ends at index 4, the last point.
    EXPECT_EQ(r.lines[10], R"({"record": "run", "kind": "draw", "first": 0, "last": 1})");
    EXPECT_EQ(r.lines[11], R"({"record": "run", "kind": "move", "first": 1, "last": 4})");
    // The length 3640 equals 728 + 1456 + 1456, the larger axis difference of each step from 0,0
    // to 1,0 to 2,2 and back to the start. The text is cut before the value of "turns", which
    // stays unchecked.
    EXPECT_TRUE(
        r.lines[12].starts_with(R"({"record": "trajectory", "encoding": "newer", "clip": 1, "count": 5, )"
                                R"("open_count": 0, "length": 3640, "turns": )"))
        << r.lines[12];
    // Five trajectory points give seven in the frame, two more, as in the frame of two points.
    EXPECT_TRUE(r.lines[13].starts_with(R"({"record": "frame", "result": 1, "command": "31", "points": 7, )"))
        << r.lines[13];
}

TEST(TrajectoryTool, RefusalsAndEmptyFrames) {
    struct Case {
        std::vector<const char*> arguments;
        int code;
        std::string record;
    };
    // A refused input leaves the count at 0 and makes the exit code 1. The value 1e39 fits a
    // double but not a float, and its refusal leaves last_error at 0, unlike the two before it.
    // Clearing and framing an empty trajectory succeed, and the older encoding changes the frame
    // command from 31 to 30.
    const Case cases[] = {
        {{"--encoding", "older", "--clip", "1", "--point", "0,0"},
         1,
         R"({"record": "input", "op": "point", "result": 0, "last_error": 87, "count": 0, "open_count": 0})"},
        {{"--move", "1,1"},
         1,
         R"({"record": "input", "op": "move", "result": 0, "last_error": 87, "count": 0, "open_count": 0})"},
        {{"--point", "1e39,0"},
         1,
         R"({"record": "input", "op": "point", "result": 0, "last_error": 0, "count": 0, "open_count": 0})"},
        {{"--point", "1,1", "--clear-trajectory"},
         0,
         R"({"record": "input", "op": "clear", "result": 1, "last_error": 0, "count": 0, "open_count": 0})"},
        {{"--frames"}, 0, R"({"record": "frame", "result": 1, "command": "31", "points": 0})"},
        {{"--encoding", "older", "--frames"},
         0,
         R"({"record": "frame", "result": 1, "command": "30", "points": 0})"},
    };
    for (const Case& c : cases) {
        const TrajectoryResult r = RunTrajectoryTool(c.arguments);
        EXPECT_EQ(r.code, c.code) << c.record;
        // The record may stand anywhere in the output, since the cases print different numbers of
        // lines before it.
        EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), c.record), r.lines.end()) << c.record;
    }
    // Only the first list names its type; that fixes the element type of the braced list, and the
    // others convert to it. The timing 256 is one more than a byte holds, and "--point" gets one
    // number instead of two.
    for (const std::vector<const char*>& bad : {std::vector<const char*>{"--timing", "256"},
                                                {"--timing", "1.5"},
                                                {"--encoding", "new"},
                                                {"--clip", "2"},
                                                {"--point", "1"}}) {
        // The message reads bad[0] and bad[1], so a new case needs at least two arguments.
        EXPECT_EQ(RunTrajectoryTool(bad).code, 2) << bad[0] << " " << bad[1];
    }
}

TEST(TrajectoryTool, DevicePicture) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "trajectory-tool-test.svg";
    // The argument list borrows the characters of path, so path has to be a named variable that
    // outlives the call. The point 1,0 is given twice to get the mark of a doubled point into the
    // picture.
    const TrajectoryResult r = RunTrajectoryTool(
        {"--point", "0,0", "--point", "1,0", "--point", "1,0", "--frames", "--device-svg", path.c_str()});
    EXPECT_EQ(r.code, 0);
    std::ifstream file(path);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string svg((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(svg.starts_with("<svg ")) << svg.substr(0, 100);
    EXPECT_NE(svg.find("<rect "), std::string::npos);
    EXPECT_NE(svg.find(R"(stroke="#00a000")"), std::string::npos);             // the drawn step
    EXPECT_NE(svg.find(R"(stroke-dasharray=)"), std::string::npos);            // the closing move
    EXPECT_NE(svg.find(R"(fill="none" stroke="#00a000")"), std::string::npos); // the doubled point
    // A picture that cannot be written gives 1, not the 2 of a malformed argument.
    EXPECT_EQ(RunTrajectoryTool({"--point", "0,0", "--device-svg", "/nonexistent-folder/d.svg"}).code, 1);
}

// Keeps the order of the lines, so a test can index the records of one kind without counting the
// other records around them.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.starts_with(prefix)) {
            found.push_back(line);
        }
    }
    return found;
}

// No --build is given: the pending line is built when the arguments end, and that build prints its
// own input record.
TEST(TrajectoryTool, OlderBuildAtTheEnd) {
    const TrajectoryResult r =
        RunTrajectoryTool({"--encoding", "older", "--line", "-50,0,0,50,0,0", "--trajectory", "--frames"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(
        r.lines[1],
        R"({"record": "input", "op": "build", "result": 1, "last_error": 0, "count": 27, "open_count": 7})");
    const std::vector<std::string> lit = Starting(r.lines, R"({"record": "point")");
    ASSERT_EQ(lit.size(), 27u);
    EXPECT_EQ(lit[0],
              R"({"record": "point", "index": 0, "phi": -1042, "theta": 0, "flags": 31, "duration": 255, )"
              R"("lit": true})");
    // Index 0 at -1042 and index 6 at 1042 are the two ends of the line. Index 7 is the first dark
    // point, which agrees with the open_count of 7.
    EXPECT_NE(lit[6].find(R"("phi": 1042, "theta": 0, "flags": 31)"), std::string::npos);
    EXPECT_NE(lit[7].find(R"("lit": false)"), std::string::npos);
    const std::string frame = Starting(r.lines, R"({"record": "frame")").at(0);
    EXPECT_NE(frame.find(R"("command": "30", "points": 27, "length": 168)"), std::string::npos) << frame;
    // The 8 skips the key, colon, space and opening quote, leaving hexAt at the first hex digit.
    const std::size_t hexAt = frame.find(R"("hex": ")") + 8;
    const std::string hex = frame.substr(hexAt, frame.find('"', hexAt) - hexAt);
    // 9 bytes and 6 for each of the 27 points make 171, or 342 digits. The length field says 168
    // because it leaves out the first 3 bytes. This must be an assertion, as the loop below relies
    // on whole digit pairs.
    ASSERT_EQ(hex.size(), 2u * (9 + 27 * 6));
    unsigned sum = 0;
    // Starts at digit 6 to skip those 3 bytes. The checksum byte is chosen so that the remaining
    // 168 bytes add up to a multiple of 256.
    for (std::size_t at = 6; at < hex.size(); at += 2) {
        sum += static_cast<unsigned>(std::stoul(hex.substr(at, 2), nullptr, 16));
    }
    EXPECT_EQ(sum % 256, 0u);
}

TEST(TrajectoryTool, TrajectoryFilesReplayTheBuild) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "trajectory-tool-test.txt";
    // Removes a file left by an earlier run, so that the load below cannot succeed on old
    // contents. A missing file is no error here.
    std::filesystem::remove(path);
    const TrajectoryResult built =
        RunTrajectoryTool({"--pose", "0.1,0,0,20,-30,-2500", "--circle", "0,0,0,100", "--line",
                           "-50,0,0,50,0,0", "--build-to", path.c_str(), "--frames"});
    EXPECT_EQ(built.code, 0);
    // The pose and the shapes are not given again: the frame has to come out the same from the
    // stored points alone.
    const TrajectoryResult loaded = RunTrajectoryTool({"--load-trajectory", path.c_str(), "--frames"});
    EXPECT_EQ(loaded.code, 0);
    EXPECT_EQ(loaded.lines.back(), built.lines.back());
    // Builds the same shapes without the pose. Equal frames here would mean the pose had no
    // effect, and the comparison above would not notice that.
    const TrajectoryResult plain =
        RunTrajectoryTool({"--circle", "0,0,0,100", "--line", "-50,0,0,50,0,0", "--build", "--frames"});
    EXPECT_NE(plain.lines.back(), built.lines.back()); // the pose moved the points
}

TEST(TrajectoryTool, CalibrationSettingsAndFailures) {
    // The ends of this line lie at 1042 words, about 1.43 degrees, so a limit of 1 degree refuses
    // the build and leaves no points.
    const TrajectoryResult limited =
        RunTrajectoryTool({"--encoding", "older", "--max-angle", "1", "--line", "-50,0,0,50,0,0", "--build"});
    EXPECT_EQ(limited.code, 1);
    EXPECT_EQ(
        limited.lines[1],
        R"({"record": "input", "op": "build", "result": 0, "last_error": 592, "count": 0, "open_count": 0})");
    // The option itself is well formed, so a calibration file that cannot be read gives 1 rather
    // than 2.
    const TrajectoryResult missing =
        RunTrajectoryTool({"--calibration", "/nonexistent-folder/c.ini", "--line", "0,0,0,1,0,0", "--build"});
    EXPECT_EQ(missing.code, 1);
    // A pose takes six numbers, as in the replay test; three are a malformed argument.
    EXPECT_EQ(RunTrajectoryTool({"--pose", "1,2,3"}).code, 2);
    EXPECT_EQ(RunTrajectoryTool({"--max-angle", "x"}).code, 2);
    const TrajectoryResult empty = RunTrajectoryTool({"--build"});
    EXPECT_EQ(empty.code, 1); // an empty projection builds to 0
}

} // namespace
} // namespace ProjectionTool

// kelvo-dump as a person runs it: files in, JSON Lines and an exit code out.
#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tvx::test::CommandRun;

// A file of this test's own in the temporary folder (ctest runs the tests side by side).
std::string TestFile(const std::string& name, const std::string& content) {
    // The running test's name is part of the file name, so the two tests that both ask for
    // "a.jsonl" do not overwrite each other's file.
    const auto path = std::filesystem::temp_directory_path() /
                      (std::string("tvx-kelvo-dump-") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name);
    // The temporary stream is closed at the end of this statement, so the content is in the file
    // before the tool is started on it. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

CommandRun RunTool(const std::vector<std::string>& arguments) {
    return tvx::test::RunCommand(tvx::test::CommandLine(KELVO_DUMP, arguments));
}

// Restoring and storing again must give the same text, byte for byte; a key lost or reordered on
// either way would show as a difference.
TEST(KelvoDumpTest, GeneratedProjectPrintsUnchangedWhenDumpedAgain) {
    const CommandRun generated = RunTool({"--generate", "2,3,5,10,1,4", "--seed", "7"});
    ASSERT_EQ(generated.exit, 0);
    const std::string file = TestFile("a.jsonl", generated.text);
    const CommandRun again = RunTool({file});
    EXPECT_EQ(again.exit, 0);
    EXPECT_EQ(again.text, generated.text);
    EXPECT_NE(generated.text.find("\"image file\",\"s\",\"cam1_st2.tif\""), std::string::npos);
    // The counts follow from the --generate numbers: 2 cameras with 3 stations give 6 stations, 5
    // image points in each give 30, then come 10 object points and 1 cloud of 4 points. The
    // cloud's points are not among the 10.
    EXPECT_EQ(RunTool({"--summary", file}).text,
              "{\"class\":\"GPhotogrammetryProject\",\"cameras\":2,\"stations\":6,\"imagePoints\":30,"
              "\"objectPoints\":10,\"pointClouds\":1,\"cloudPoints\":4,\"nodes\":86,\"keys\":590,"
              "\"payloadBytes\":4234}\n");
}

TEST(KelvoDumpTest, SaveWritesTheTreeAndNoImageObsLeavesObservationsOut) {
    // Written empty just to get a path of this test's own; --save replaces the content.
    const std::string saved = TestFile("saved.jsonl", "");
    const CommandRun run = RunTool({"--generate", "1,2,3,0", "--no-image-obs", "--save", saved, "--summary"});
    EXPECT_EQ(run.exit, 0);
    // 2 stations with 3 points would give 6 image points, but the switch leaves them out of the
    // tree before it is counted. The two cloud numbers may be left off --generate and then count
    // as 0.
    EXPECT_EQ(run.text,
              "{\"class\":\"GPhotogrammetryProject\",\"cameras\":1,\"stations\":2,\"imagePoints\":0,"
              "\"objectPoints\":0,\"pointClouds\":0,\"cloudPoints\":0,\"nodes\":11,\"keys\":70,"
              "\"payloadBytes\":533}\n");
    std::ifstream file(saved, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The saved file dumps to its own text again. The switch is given once more because it belongs
    // to the run and is not taken from the file.
    EXPECT_EQ(RunTool({"--no-image-obs", saved}).text, text);
    EXPECT_EQ(text.find("GImagePoint"), std::string::npos);
}

// The input has width and height first and the output has them last, height before width: the
// order comes from the record's store, not from the file.
TEST(KelvoDumpTest, RectKeysInStoreOrder) {
    const std::string file =
        TestFile("rect.jsonl",
                 "{\"node\":\"/\",\"name\":\"GRect\",\"keys\":[[\"width\",\"d\",3.0],[\"height\",\"d\",4.0],"
                 "[\"label\",\"s\",\"R1\"],[\"x\",\"d\",1.0],[\"y\",\"d\",2.0]]}\n");
    const CommandRun run = RunTool({"--record", "GRect", file});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.text,
              "{\"node\":\"/\",\"name\":\"GRect\",\"keys\":[[\"label\",\"s\",\"R1\"],[\"x\",\"d\",1.0],"
              "[\"y\",\"d\",2.0],[\"height\",\"d\",4.0],[\"width\",\"d\",3.0]]}\n");
}

std::string Project(const char* cameraKeys, const char* pointLabel, const char* cloud) {
    // Builds a project of one camera and one object point. cameraKeys is a whole JSON key array,
    // while cloud is either empty or complete lines for nodes below /2. The std::string around the
    // first literal makes the + signs join text instead of adding pointers.
    return std::string("{\"node\":\"/\",\"name\":\"GPhotogrammetryProject\",\"keys\":[]}\n"
                       "{\"node\":\"/0\",\"name\":\"ZSerializableVector<GCameraParameters>\",\"keys\":[]}\n"
                       "{\"node\":\"/0/0\",\"name\":\"GCameraParameters\",\"keys\":") +
           cameraKeys +
           "}\n"
           "{\"node\":\"/1\",\"name\":\"ZSerializableVector<GObjectPoint>\",\"keys\":[]}\n"
           "{\"node\":\"/1/0\",\"name\":\"GObjectPoint\",\"keys\":[[\"label\",\"s\",\"" +
           pointLabel +
           "\"],[\"X\",\"d\",1.5]]}\n"
           "{\"node\":\"/"
           "2\",\"name\":\"ZSerializableVector<ZSerializableVector<GObjectPoint>>\",\"keys\":[]}\n" +
           cloud;
}

TEST(KelvoDumpTest, CompareOfTwoProjects) {
    const std::string a =
        TestFile("a.jsonl", Project("[[\"c\",\"d\",50.0],[\"imageWidth\",\"i\",4000]]", "p1", ""));
    // The second project differs in three ways: c is 49.5, imageWidth is absent and one empty
    // cloud is added. The label differs in case alone.
    const std::string b =
        TestFile("b.jsonl",
                 Project("[[\"c\",\"d\",49.5]]", "P1",
                         "{\"node\":\"/2/0\",\"name\":\"ZSerializableVector<GObjectPoint>\",\"keys\":[]}\n"));
    const CommandRun run = RunTool({"--compare", a, b});
    EXPECT_EQ(run.exit, 0);
    // Differences are the first record minus the second: 50.0 - 49.5 gives dc 0.5, and the absent
    // imageWidth reads as 0, so dImageWidth is 4000. "p1" and "P1" count as the same label, and
    // the first one is printed. The unpaired cloud shows in differentPointCloudCount but gets no
    // line of its own. Differences do not change the exit code.
    EXPECT_EQ(
        run.text,
        "{\"record\":\"project\",\"differentCameraCount\":false,\"differentPointCloudCount\":true}\n"
        "{\"record\":\"camera\",\"camera\":0,\"dc\":0.5,\"dxp\":0.0,\"dyp\":0.0,\"dK1\":0.0,\"dK2\":0.0,"
        "\"dK3\":0.0,\"dP1\":0.0,\"dP2\":0.0,\"dB1\":0.0,\"dB2\":0.0,\"dImageWidth\":4000,\"dImageHeight\":0,"
        "\"dPixelSize\":0.0,\"differentStationCount\":false}\n"
        "{\"record\":\"pointCloud\",\"cloud\":\"objectPoints\",\"differentPointCount\":false}\n"
        "{\"record\":\"objectPoint\",\"cloud\":\"objectPoints\",\"point\":0,\"differentLabel\":false,"
        "\"label\":\"p1\",\"dX\":0.0,\"dY\":0.0,\"dZ\":0.0,\"di\":0.0,\"dj\":0.0,\"dk\":0.0,\"dnRays\":0,"
        "\"doffset\":0.0,\"dmatrix\":[0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0]}\n");
}

TEST(KelvoDumpTest, BadInputAndBadUsage) {
    // The first line is well formed; the second has neither a name nor keys.
    const std::string bad =
        TestFile("bad.jsonl", "{\"node\":\"/\",\"name\":\"G\",\"keys\":[]}\n{\"node\":\"/1\"}\n");
    const std::string good = TestFile("good.jsonl", "{\"node\":\"/\",\"name\":\"G\",\"keys\":[]}\n");
    // The wrong-usage cases name the readable file where they take one, so their exit code 2 comes
    // from the arguments. 18446744073709551616 is 2 to the power of 64, one more than a 64-bit
    // seed can hold. The last case succeeds although the root is named "G": the root's name need
    // not match the record class.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {{bad}, 1},
        {{"/nonexistent/kelvo.jsonl"}, 1},
        {{}, 2},
        {{"--record", "GNothing", good}, 2},
        {{"--compare", "--record", "GRect", good, good}, 2},
        {{"--generate", "1,2,3", good}, 2},
        {{"--generate", "1,2,3"}, 2},
        {{"--generate", "1,2,3,4", good}, 2},
        {{"--generate", "1,2,3,4", "--seed", "-1"}, 2},
        {{"--generate", "1,2,3,4", "--seed", "18446744073709551616"}, 2},
        {{"--seed", "7", good}, 2},
        {{"--compare", "--summary", good, good}, 2},
        {{"--locale", "xx_XX.nothing", good}, 2},
        {{"--bogus", good}, 2},
        {{"--record", "GRect", good}, 0},
    };
    for (const auto& c : cases) {
        std::ostringstream what;
        for (const auto& a : c.arguments) {
            what << a << ' ';
        }
        // The joined arguments tell which case failed, as the loop goes on after a mismatch.
        EXPECT_EQ(RunTool(c.arguments).exit, c.exitCode) << what.str();
    }
}

} // namespace

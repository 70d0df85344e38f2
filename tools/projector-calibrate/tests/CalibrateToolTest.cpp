// The tool as a person runs it: arguments and standard input in, its output and exit code out.
#include "testing/RunCommand.h"
#include "testing/TempFolder.h"
#include "tools/projector-calibrate/AnglesFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace CalibrateTool {
namespace {

using tvx::test::TempFolder;

// TVX_SOURCE_ROOT must be a string literal, since it is joined to the path by standing next to it.
std::string Sample(const char* name) {
    return std::string(TVX_SOURCE_ROOT "/samples/calibration/") + name;
}

struct Result {
    int code;
    std::string out;
    std::string err;
};

// Runs the built tool as a process of its own. Standard error is kept in a separate text, so
// checks on the output see the results alone and a failed assertion can print the tool's message.
Result RunTool(const std::vector<std::string>& arguments, const std::string& input = {}) {
    const tvx::test::CommandRun run =
        tvx::test::RunCommand(tvx::test::CommandLine(PROJECTOR_CALIBRATE, arguments),
                              {.input = input, .errors = tvx::test::ErrorOutput::keep});
    return {run.exit, run.text, run.errors};
}

// A newline at the end adds no empty line: "a\nb\n" gives two lines, so the size is the number of
// lines written.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The pose that synth measures from in these tests. The fit test repeats its six numbers as the
// expected result, so a change here has to be made there as well.
const std::vector<std::string> kPose = {"--angles-deg", "10,-5,3", "--translation", "-1000,-500,-3000"};

// The head is taken by value and extended, which leaves shared lists such as kPose unchanged.
std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Checks synth against fixed angles, then feeds its output to show at the same pose, where the
// predictions must agree with it.
TEST(CalibrateTool, SynthMeasuresThePlateFromAPose) {
    const Result synth = RunTool(With({"synth", "--targets", Sample("plate4.txt")}, kPose));
    ASSERT_EQ(synth.code, 0) << synth.err;
    const std::vector<std::string> lines = Lines(synth.out);
    ASSERT_EQ(lines.size(), 4u);
    std::string error;
    const auto first = ParseAngles(lines[0], error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ((*first)[0].name, "T 1");
    EXPECT_NEAR((*first)[0].phi, -18.43494882292201, 1e-13);
    EXPECT_NEAR((*first)[0].theta, -9.4623222080256166, 1e-13);

    // The "-" makes show read the angles from standard input, which is synth's output here.
    const Result show =
        RunTool(With({"show", "--targets", Sample("plate4.txt"), "--angles", "-"}, kPose), synth.out);
    ASSERT_EQ(show.code, 0) << show.err;
    EXPECT_NE(show.out.find("\"measured\": 4"), std::string::npos);
    const auto parsed = ParseAngles(synth.out, error);
    for (const AngleLine& line : *parsed) {
        // Each target's "pred" is the line synth wrote for it.
        const std::string name = "\"name\": \"" + line.name + "\"";
        const std::size_t at = show.out.find(name);
        ASSERT_NE(at, std::string::npos);
        // The search starts at the target's name, so it finds the "pred" that follows this name
        // and not an earlier target's. The key with its quotes, colon, space and bracket is 9
        // characters long, which puts the stream on the first number.
        const std::size_t pred = show.out.find("\"pred\": [", at);
        std::istringstream numbers(show.out.substr(pred + 9));
        double phi = 0, theta = 0;
        char comma = 0;
        numbers >> phi >> comma >> theta;
        // Compared for equality and not nearness: both commands must compute the same angle and
        // print it with enough digits to read back the same double.
        EXPECT_EQ(phi, line.phi) << line.name;
        EXPECT_EQ(theta, line.theta) << line.name;
    }
}

TEST(CalibrateTool, SynthNoiseIsSeededAndBoxPointsBehindAreLeftOut) {
    const std::vector<std::string> noisy =
        With({"synth", "--targets", Sample("box8.txt"), "--noise", "0.01", "--seed", "7"}, kPose);
    // Two separate processes with the same seed must write the same text, so the noise may depend
    // on nothing but the options.
    const Result a = RunTool(noisy), b = RunTool(noisy);
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(Lines(a.out).size(), 8u);
    // Without --noise the output must differ, which shows that the noise was really added.
    EXPECT_NE(a.out, RunTool(With({"synth", "--targets", Sample("box8.txt")}, kPose)).out);
    // A scaling reading of 44 device degrees per eighth turn: 44/45 of the degrees.
    std::string error;
    const auto plain =
        ParseAngles(RunTool(With({"synth", "--targets", Sample("plate4.txt")}, kPose)).out, error);
    const auto scaled = ParseAngles(
        RunTool(With({"synth", "--targets", Sample("plate4.txt"), "--scaling", "44,46"}, kPose)).out, error);
    ASSERT_TRUE(plain && scaled) << error;
    // The reading scales each axis on its own: a PHI of -18.4349 becomes -18.4349 * 44 / 45 =
    // -18.0253, and a THETA of -9.4623 becomes -9.4623 * 46 / 45 = -9.6726.
    EXPECT_NEAR((*scaled)[0].phi, (*plain)[0].phi * 44 / 45, 1e-12);
    EXPECT_NEAR((*scaled)[0].theta, (*plain)[0].theta * 46 / 45, 1e-12);
    // Seen from below the plate, every target is behind the projector.
    const Result behind = RunTool({"synth", "--targets", Sample("box8.txt"), "--translation", "0,0,3000"});
    // Targets behind the projector are left out without an error, so the output is empty and the
    // exit code still 0.
    EXPECT_EQ(behind.code, 0);
    EXPECT_EQ(behind.out, "");
}

TEST(CalibrateTool, ShowReportsClipsSavesAndPicture) {
    TempFolder folder;
    const std::string ini = folder.path("c.ini"), svg = folder.path("c.svg");
    const Result synth = RunTool(With({"synth", "--targets", Sample("plate4.txt")}, kPose));
    // The clip segment runs 100000 along X, far past the plate, so it has to be cut at the area.
    // The changed area start is there to be found again in the saved file.
    const Result show =
        RunTool(With({"show", "--targets", Sample("plate4.txt"), "--angles", "-", "--clip",
                      "0,0,0,100000,0,0", "--save-ini", ini, "--svg", svg, "--area-start", "-40,-40,0"},
                     kPose),
                synth.out);
    ASSERT_EQ(show.code, 0) << show.err;
    EXPECT_NE(show.out.find("\"clips\": [{\"ok\": true"), std::string::npos) << show.out;
    // The closing brace directly after "ini" also checks that files not asked for are not listed.
    EXPECT_NE(show.out.find("\"saved\": {\"ini\": true}"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("\"area_ok\": true"), std::string::npos);
    std::ifstream picture(svg);
    const std::string text((std::istreambuf_iterator<char>(picture)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find(">T 4</text>"), std::string::npos);

    // Neither --angles nor --area-start is given this time, so the four measured targets and the
    // start corner can come only from the saved file.
    const Result reloaded = RunTool({"show", "--targets", Sample("plate4.txt"), "--calibration-ini", ini});
    ASSERT_EQ(reloaded.code, 0) << reloaded.err;
    EXPECT_NE(reloaded.out.find("\"measured\": 4"), std::string::npos);
    EXPECT_NE(reloaded.out.find("\"area_start\": [-40, -40, 0]"), std::string::npos) << reloaded.out;
}

// The leading fields of a fit's line and the pose it found.
struct FitLine {
    // The exit code, a space and the JSON line up to its "points" field, so one comparison covers
    // the code and the fit's account.
    std::string lead;
    std::vector<double> angles, translation;
};

// Reads the three numbers of the first array with this key. The offset is the key's length plus 5,
// for the opening quote and the four characters from the closing quote to the bracket: for
// "translation" 11 + 5 = 16.
std::vector<double> NumbersAfter(const std::string& text, const std::string& key) {
    const std::size_t at = text.find("\"" + key + "\": [");
    std::istringstream in(text.substr(at + key.size() + 5));
    std::vector<double> values(3);
    char separator = 0;
    in >> values[0] >> separator >> values[1] >> separator >> values[2];
    return values;
}

// No pose is passed on, so the one in the output has to come from the angles. Should "points" be
// missing, find gives npos and the lead is the whole output, which then shows in the failed
// comparison.
FitLine Fit(const char* sample, const std::string& angles) {
    const Result fit = RunTool({"fit", "--targets", Sample(sample), "--angles", "-"}, angles);
    return {std::to_string(fit.code) + " " + fit.out.substr(0, fit.out.find(", \"points\"")),
            NumbersAfter(fit.out, "angles_deg"), NumbersAfter(fit.out, "translation")};
}

TEST(CalibrateTool, FitFindsThePoseTheAnglesWereMadeAt) {
    for (const char* sample : {"plate4.txt", "box8.txt"}) {
        const FitLine fit = Fit(sample, RunTool(With({"synth", "--targets", Sample(sample)}, kPose)).out);
        // The std::string makes this a comparison of the characters; two const char* would compare
        // addresses.
        const std::string estimate = sample == std::string("box8.txt") ? "spatial" : "planar";
        const std::string expected =
            "0 {\"ok\": true, \"last_error\": 0, \"estimate\": \"" + estimate + "\", \"refined\": true";
        // Only the start is compared, because the fields after "refined" belong to the course of
        // the fit.
        EXPECT_EQ(fit.lead.substr(0, expected.size()), expected);
        const double angles[] = {10, -5, 3}, translation[] = {-1000, -500, -3000};
        for (int i = 0; i < 3; ++i) {
            // The fit is iterative and reads printed angles, so the pose is checked to a
            // tolerance: 0.0001 degrees and 0.01 mm.
            EXPECT_NEAR(fit.angles[i], angles[i], 1e-4) << sample;
            EXPECT_NEAR(fit.translation[i], translation[i], 0.01) << sample;
        }
    }
    // Three measured targets are too few: exit 1, last error 87, no estimate.
    const std::vector<std::string> lines =
        Lines(RunTool(With({"synth", "--targets", Sample("box8.txt")}, kPose)).out);
    // The same angles that fit well above, cut to the first three lines, so that their number is
    // the only cause of the failure.
    const FitLine few = Fit("box8.txt", lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
    EXPECT_EQ(few.lead, "1 {\"ok\": false, \"last_error\": 87, \"estimate\": null, \"refined\": false, "
                        "\"steps\": 0");
}

TEST(CalibrateTool, FitPictureDrawsTheResidualsLonger) {
    TempFolder folder;
    const std::string svg = folder.path("fit.svg");
    // The noise leaves residuals that no pose removes entirely, so the lines have a length to
    // draw.
    const Result synth = RunTool(With({"synth", "--targets", Sample("box8.txt"), "--noise", "0.01"}, kPose));
    const Result fit =
        RunTool({"fit", "--targets", Sample("box8.txt"), "--angles", "-", "--svg", svg}, synth.out);
    ASSERT_EQ(fit.code, 0) << fit.err;
    std::ifstream picture(svg);
    const std::string text((std::istreambuf_iterator<char>(picture)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("drawn 100 times longer</text>"), std::string::npos);
    std::size_t residuals = 0;
    // Each search starts one character after the last hit, so every line element counts once. The
    // crosses are path elements and do not match.
    for (std::size_t at = text.find("<line"); at != std::string::npos; at = text.find("<line", at + 1)) {
        ++residuals;
    }
    EXPECT_EQ(residuals, 8u);
}

TEST(CalibrateTool, WrongUsageExitsWith2AndUnreadableInputWith1) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
    };
    // Code 2 is for command lines the parser refuses: no command, an unknown one, an option of
    // another command, or a missing or unfit value. Code 1 is for command lines that parse but
    // whose input cannot be read.
    const Case cases[] = {
        {{}, 2},
        {{"fit", "--targets", Sample("plate4.txt"), "--seed", "1"}, 2},
        {{"fix", "--targets", Sample("plate4.txt")}, 2},
        {{"show"}, 2},
        {{"show", "--targets", Sample("plate4.txt"), "--noise", "1"}, 2},
        {{"show", "--targets", Sample("plate4.txt"), "--max-angle", "0"}, 2},
        {{"synth", "--targets", Sample("plate4.txt"), "--angles-deg", "1,2"}, 2},
        {{"synth", "--targets", Sample("plate4.txt"), "--noise", "nan"}, 2},
        {{"synth", "--targets", Sample("plate4.txt"), "--seed"}, 2},
        {{"synth", "--targets", Sample("plate4.txt"), "--seed", "-1"}, 2},
        {{"synth", "--targets", Sample("plate4.txt"), "--seed", "18446744073709551616"}, 2},
        {{"synth", "--targets", Sample("plate4.txt"), "--format", "2"}, 2},
        {{"synth", "--targets", "/no/such/file"}, 1},
        {{"show", "--targets", Sample("plate4.txt"), "--angles", "-"}, 1},
        {{"show", "--targets", Sample("plate4.txt"), "--calibration-ini", "/no/such.ini"}, 1},
    };
    for (const Case& c : cases) {
        // Every case gets the same input, but it matters only where the angles come from "-": its
        // THETA "x" is not a number.
        const Result result = RunTool(c.arguments, "T 1\t1\tx\n");
        // The last argument names the case in a failure message; the case without arguments has
        // none, and back() on an empty vector is undefined.
        const std::string said = c.arguments.empty() ? "" : c.arguments.back();
        EXPECT_EQ(result.code, c.code) << said;
        EXPECT_TRUE(result.err.starts_with("projector-calibrate: ")) << said << "\n" << result.err;
    }
    // The empty line and the comment line are skipped as data but still counted, so the bad line
    // is the third.
    EXPECT_NE(RunTool({"show", "--targets", Sample("plate4.txt"), "--angles", "-"}, "\n# c\nT 1\t1\tx\n")
                  .err.find("line 3"),
              std::string::npos);
}

// A degree is 65536 / 90 words, kept in steps of 1/256. For 10 degrees the fraction 0.7778 * 256 =
// 199.1 becomes 199; for -10 the word is -7282 and the fraction 0.2222 * 256 = 56.9 becomes 57. 90
// degrees would be 65536 words, so it stops at 32767, about 44.9986 degrees, and -90 stops at
// -32768, which is -45.
TEST(AnglesFile, FoundRecordIsTheNearestFractionOfAWord) {
    const struct {
        double degrees;
        float expected;
    } cases[] = {
        {0.0, 0.0f},
        {10.0, static_cast<float>((7281 + 199.0 / 256) * 90 / 65536)}, // 10 degrees = 7281.7778 words
        {-10.0, static_cast<float>((-7282 + 57.0 / 256) * 90 / 65536)},
        {90.0, static_cast<float>(32767 * 90.0 / 65536)},
        {-90.0, static_cast<float>(-32768 * 90.0 / 65536)},
    };
    for (const auto& c : cases) {
        // THETA gets the opposite angle, so a mix-up of the two axes would show in GetPhi.
        const auto record = FoundRecord(c.degrees, -c.degrees);
        EXPECT_EQ(record.GetStatus(), 0x0D);
        EXPECT_FLOAT_EQ(record.GetPhi(), c.expected) << c.degrees;
    }
}

} // namespace
} // namespace CalibrateTool

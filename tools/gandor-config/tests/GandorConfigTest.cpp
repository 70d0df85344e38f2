/*
 * Runs the gandor-config program on the scenarios and scripts of the source tree and compares its
 * JSON Lines and exit code with the expected ones. Each run is a process of its own, so the tests
 * share nothing but the path constants and may run in any order. The last test stays in this
 * process and gives word lists straight to the option parser.
 */
#include "tools/gandor-config/ConfigOptions.h"

#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GandorConfig {
namespace {

using Output = tvx::test::CommandRun;

// GANDOR_CONFIG is a string literal joined to the space at compile time; the arguments follow as
// plain command text, so a value with spaces would have to be quoted by the caller.
Output runTool(const std::string& arguments) {
    return tvx::test::RunCommand(GANDOR_CONFIG " " + arguments);
}

const std::string kScenarios = TVX_SOURCE_ROOT "/sim/gateway/scenarios/";
// Built from kScenarios, which must stay defined above it. The space at the end lets a test append
// its next option directly.
const std::string kHall = "--scenario " + kScenarios + "hall.json ";

TEST(GandorConfigTest, OnlyTheModeIsWrittenAndTheGatewayReboots) {
    const Output output = runTool(kHall + "--script " + kScenarios + "change-mode.txt");
    // The whole output is compared, in order, so one additional parameter write or command fails
    // the test. Reads are missing here only because --reads is not given.
    EXPECT_EQ(output.textLines, (std::vector<std::string>{
                                    R"({"event":"dialog","caption":"Open ethernet gateway"})",
                                    R"({"event":"expect","line":3,"ok":true})",
                                    R"({"event":"expect","line":5,"ok":true})",
                                    R"({"event":"dialog","caption":"Ethernet Gateway Configuration"})",
                                    R"({"event":"page","caption":"Device"})",
                                    R"({"event":"expect","line":8,"ok":true})",
                                    R"({"call":"command","id":100000,"ok":true})",
                                    R"({"call":"write","id":102,"size":1,"index":null,"ok":true,"hex":"03"})",
                                    R"({"call":"command","id":100001,"ok":true})",
                                    R"({"call":"command","id":100000,"ok":true})",
                                    R"({"call":"command","id":8000,"ok":true})",
                                    R"({"event":"end","result":1})",
                                }));
    EXPECT_EQ(output.exit, 0);
}

TEST(GandorConfigTest, ResultAndExitFollowTheRun) {
    struct Case {
        std::string arguments;
        std::string lastLine;
        int exitCode;
    };
    // The dialog's result and the exit code are independent: a refused password ends with result 0
    // yet exit 0, because the script ran through as it expected. Exit 1 needs an unmet script, and
    // exit 2 comes before the dialog is run.
    const Case cases[] = {
        {kHall + "--script " + kScenarios + "wrong-password.txt", R"({"event":"end","result":0})", 0},
        {kHall + "--script " + kScenarios + "quorix-timer.txt", R"({"event":"end","result":1})", 0},
        // The German caption is not the script's.
        {kHall + "--script " + kScenarios + "change-mode.txt --language 7", R"({"event":"end","result":0})",
         1},
        {kHall + "--script " + kScenarios + "hall.json",
         R"({"error":")" + kScenarios + R"(hall.json: line 1: unknown step \"{\""})", 2},
        {kHall + "--script missing.txt", R"({"error":"missing.txt: cannot be read"})", 2},
        {kHall + "--script " + kScenarios + "change-mode.txt --language 9", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Output output = runTool(c.arguments);
        // A run may print no JSON line, as with language 9, and back() must not be called on an
        // empty list; such a run counts as an empty last line.
        EXPECT_EQ(output.textLines.empty() ? "" : output.textLines.back(), c.lastLine);
        EXPECT_EQ(output.exit, c.exitCode);
    }
}

TEST(GandorConfigTest, ThePasswordNeverShowsEvenWithEveryCallPrinted) {
    const Output output = runTool(kHall + "--script " + kScenarios + "change-mode.txt --reads --framework");
    int secrets = 0;
    for (const std::string& line : output.textLines) {
        // Parameter values are printed as hex, so the password is searched for both as text and as
        // the hex of its bytes.
        EXPECT_EQ(line.find("hall3"), std::string::npos) << line;
        EXPECT_EQ(line.find("68616c6c33"), std::string::npos) << line; // "hall3" in hex
        secrets += line.find(R"("id":1700)") != std::string::npos &&
                   line.find(R"("secret":true)") != std::string::npos;
    }
    EXPECT_EQ(secrets, 2); // read by the access dialog and by the Device page
    // The tool prints pending framework calls before each event line, so the enumeration made
    // before the first dialog comes ahead of it.
    EXPECT_EQ(output.textLines.front(), R"({"call":"enumerateAdapters","count":1})");
    EXPECT_EQ(output.exit, 0);
}

TEST(ConfigOptionsTest, FlagsAndValuesAreReadStrictly) {
    // Each call builds a new parser bound to the caller's Options, so nothing carries over from
    // one word list to the next.
    const auto parse = [](std::vector<std::string> words, Options& options) {
        CLI::App app;
        AddOptions(app, options);
        std::reverse(words.begin(), words.end()); // CLI11 takes the arguments last first
        app.parse(words);
    };
    Options options;
    parse({"--reads", "--scenario", "s.json", "--script", "x.txt", "--language", "7", "--framework"},
          options);
    EXPECT_EQ(options.scenario, "s.json");
    EXPECT_EQ(options.script, "x.txt");
    EXPECT_EQ(options.language, 7);
    EXPECT_TRUE(options.reads);
    EXPECT_TRUE(options.framework);
    // In order: the script is missing, --script has no value, the language is neither 0 nor 7, and
    // a word belongs to no option.
    const std::vector<std::string> wrong[] = {
        {"--scenario", "s.json"},
        {"--scenario", "s.json", "--script"},
        {"--scenario", "s.json", "--script", "x.txt", "--language", "1"},
        {"--scenario", "s.json", "--script", "x.txt", "extra"},
    };
    for (const std::vector<std::string>& words : wrong) {
        Options ignored;
        EXPECT_THROW(parse(words, ignored), CLI::ParseError) << words.back();
    }
}

} // namespace
} // namespace GandorConfig

// help-page as a person runs it: the real help dialog, headless, on a page of a help folder.
#include "testing/RunCommand.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using Output = tvx::test::CommandRun;

// Gives each test a scratch folder with one real page in it and runs the tool there, so the
// relative folder "h" in the arguments finds that page.
class HelpPageToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_environment.path("h/ButtonHelp/Projectors/StartUp"));
        // The temporary stream closes at the end of the statement, so the page is complete on disk
        // before the tool starts.
        std::ofstream(m_environment.path("h/ButtonHelp/Projectors/StartUp/LPT.htm")) << "<html></html>\n";
    }

    // Runs in the scratch folder; standard error is kept apart.
    Output Run(const std::string& arguments, const std::string& environment = "") const {
        // The environment text stands before the program, where NAME=value sets the variable for
        // this one run. Standard error is kept apart so that a test can look at the viewer's
        // output alone.
        return tvx::test::RunCommand(
            environment + " " + HELP_PAGE + " " + arguments,
            {.errors = tvx::test::ErrorOutput::keep, .folder = m_environment.path("")});
    }

    // The test framework builds a new fixture for each test, so files of one test are not seen by
    // another.
    tvx::test::ScratchEnvironment m_environment;
};

TEST_F(HelpPageToolTest, BackEnablesNextAndTheBrowserFollowsTheClientArea) {
    const Output output = Run(R"(--help-folder h/ 'Projectors\StartUp\LPT.htm' back resize 400x500)");
    EXPECT_EQ(output.exit, 0);
    // The address keeps the page's backslashes, while the local file expected below has slashes
    // throughout.
    const std::string address = R"(h/ButtonHelp\Projectors\StartUp\LPT.htm)";
    EXPECT_TRUE(output.Has({{"event", "caption"}, {"text", "Help Pages"}}));
    EXPECT_TRUE(output.Has({{"event", "button"}, {"id", 1054}, {"enabled", false}}));
    EXPECT_TRUE(output.Has({{"event", "navigate"},
                            {"url", address},
                            {"file", "h/ButtonHelp/Projectors/StartUp/LPT.htm"},
                            {"exists", true}}));
    EXPECT_TRUE(output.Has({{"event", "call"}, {"method", "GoBack"}, {"dispatch", 100}, {"page", address}}));
    EXPECT_TRUE(output.Has({{"event", "button"}, {"id", 1054}, {"enabled", true}}));
    ASSERT_GE(output.lines.size(), 2u);
    // The resize is the last action and prints just the browser's rectangle, so that line stands
    // directly before the end event.
    const json& rect = output.lines[output.lines.size() - 2];
    ASSERT_EQ(rect.value("event", ""), "browser") << rect.dump();
    // Right and bottom edge in client coordinates: with a client area of 400 by 500 the browser
    // ends 10 short of the right side and 15 short of the bottom.
    EXPECT_EQ(rect.at("rect")[2], 390);
    EXPECT_EQ(rect.at("rect")[3], 485);
    EXPECT_EQ(output.lines.back(), json({{"event", "end"}, {"ok", true}}));
}

TEST_F(HelpPageToolTest, TheTitleAndAMissingPageShow) {
    // The folder is given without a separator, and the expected address shows the one the tool
    // adds. A page that does not exist is reported in the navigate event and is no failure, hence
    // exit 0.
    const Output output =
        Run("--title 'Connection/Startup/Usage Info' --help-folder h missing.htm stop print");
    EXPECT_EQ(output.exit, 0);
    EXPECT_TRUE(output.Has({{"event", "caption"}, {"text", "Connection/Startup/Usage Info"}}));
    EXPECT_TRUE(output.Has({{"event", "navigate"},
                            {"url", R"(h/ButtonHelp\missing.htm)"},
                            {"file", "h/ButtonHelp/missing.htm"},
                            {"exists", false}}));
    EXPECT_TRUE(output.Has(
        {{"event", "call"}, {"method", "Stop"}, {"dispatch", 106}, {"page", R"(h/ButtonHelp\missing.htm)"}}));
    EXPECT_TRUE(output.Has({{"event", "call"},
                            {"method", "ExecWB"},
                            {"dispatch", 502},
                            {"page", R"(h/ButtonHelp\missing.htm)"}}));
}

TEST_F(HelpPageToolTest, TheViewerShowsThePageAndItsOutputStaysOutOfTheJson) {
    const Output output =
        Run(R"(--help-folder h/ 'Projectors\StartUp\LPT.htm' back)", "TVX_HTML_VIEWER=/bin/echo");
    EXPECT_EQ(output.exit, 0);
    for (const json& line : output.lines) {
        EXPECT_TRUE(line.is_object()) << line.dump();
    }
    std::istringstream in(output.errors);
    int shown = 0;
    for (std::string line; std::getline(in, line);) {
        // The viewer here is echo, which prints the file it is given; the comparison adds 1 for
        // each line that is exactly this path.
        shown += line == "h/ButtonHelp/Projectors/StartUp/LPT.htm";
    }
    EXPECT_EQ(shown, 2); // navigate and back
}

TEST_F(HelpPageToolTest, ADisabledButtonAndBadWordsAreRefused) {
    // A refused click is a failed action of a run that took place, so it gives 1; the usage errors
    // below give 2.
    EXPECT_EQ(Run("a.htm next").exit, 1); // "Next >>" is disabled until "<< Back"
    EXPECT_EQ(Run("").exit, 2);
    EXPECT_EQ(Run("a.htm resize 400").exit, 2);
    EXPECT_EQ(Run("a.htm jump").exit, 2);
    // The form WxH is right, but a width of 0 is outside the accepted 1 to 32767.
    EXPECT_EQ(Run("a.htm resize 0x500").exit, 2);
    EXPECT_EQ(Run("--bogus a.htm").exit, 2);
}

} // namespace

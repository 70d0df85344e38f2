// Every tool and simulator as a person first meets it: --help and -h print its use and an example
// and end with 0; an option it does not know, and "nan" where it needs a number, end with 2 and one
// line naming the argument, then where help is.
#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using tvx::test::CommandRun;

// Tool name -> the built program, as the build lists them.
const std::map<std::string, std::string> kPaths = {
#include TVX_TOOL_PATHS
};

CommandRun run(const std::string& tool, const std::string& arguments) {
    return tvx::test::RunCommand(tvx::test::CommandLine(kPaths.at(tool), {}) + " " + arguments +
                                     " </dev/null",
                                 {.errors = tvx::test::ErrorOutput::keep});
}

TEST(ToolCommandLines, HelpShowsUsageAndAnExample) {
    for (const auto& [tool, path] : kPaths) {
        for (const char* asked : {"--help", "-h"}) {
            SCOPED_TRACE(tool + " " + asked);
            const CommandRun help = run(tool, asked);
            EXPECT_EQ(help.exit, 0) << help.errors;
            EXPECT_NE(help.text.find("Usage: " + tool), std::string::npos) << help.text;
            const std::size_t example = help.text.find("\nexample: ");
            ASSERT_NE(example, std::string::npos) << help.text;
            EXPECT_NE(help.text.substr(example, help.text.find('\n', example + 1) - example).find(tool),
                      std::string::npos)
                << help.text;
            EXPECT_EQ(help.errors, "");
        }
    }
}

TEST(ToolCommandLines, AnUnknownOptionAndNanAreWrongUsage) {
    // The arguments that put "nan" where the tool needs a number; tools without numbers have none.
    const std::map<std::string, std::string> nanArguments = {
        {"casmir-dialog", "ProjectorOpenDialog --pose nan,0,0,0,0,0"},
        {"gandor-call", "--adapter nan"},
        {"gandor-config", "--language nan"},
        {"jorrin-demo", "--firmware nan --out unused"},
        {"jorrin-device", "--scenario " TVX_SOURCE_ROOT "/samples/jorrin/hall.json radius nan"},
        {"kelvo-dump", "--generate 1,1,1,1 --seed nan"},
        {"lpt-files", "filter-settings --angle nan"},
        {"lpt-operator-client", "--units nan"},
        {"lpt-operator-sim", "--timeout nan"},
        {"lusko-sim", "--probe P:nan"},
        {"orvalis-host-sim", "--timeout nan"},
        {"pointcloud-host-sim", "--options nan,1,0,0,0,0"},
        {"projection", "--line nan,0,0,1,1,1"},
        {"projector-calibrate", "synth --angles-deg nan,0,0"},
        {"robot", "fk --joints nan,0,0,0,0,0"},
    };
    for (const auto& [tool, path] : kPaths) {
        SCOPED_TRACE(tool);
        const CommandRun unknown = run(tool, "--no-such-option");
        EXPECT_EQ(unknown.exit, 2);
        EXPECT_EQ(unknown.errors, tool + ": unknown option --no-such-option\nsee " + tool + " --help\n");
        EXPECT_EQ(unknown.text, "");
        if (const auto nan = nanArguments.find(tool); nan != nanArguments.end()) {
            const CommandRun refused = run(tool, nan->second);
            EXPECT_EQ(refused.exit, 2) << nan->second << "\n" << refused.errors;
            EXPECT_NE(refused.errors.find("nan"), std::string::npos) << refused.errors;
        }
    }
}

} // namespace

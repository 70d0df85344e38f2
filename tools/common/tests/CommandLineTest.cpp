/*
 * Runs small CLI11 apps through the command-line layer in this process and checks exit status,
 * standard output and standard error. runApp turns words into an argv and captures both streams;
 * RunTool builds a fixed demo app on top of it, and tests that need other options call runApp with
 * their own. An app is built anew for each run, so values parsed in one case cannot leak into the
 * next.
 */
#include "tools/common/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// What one run left behind. exit starts at -1, which is none of the tool statuses, so an unset one
// cannot pass as success.
struct Outcome {
    int exit = -1;
    std::string out;
    std::string err;
};

// Runs the app on the words after its name, capturing what it prints.
Outcome runApp(CLI::App& app, std::vector<std::string> words, const std::function<int()>& body = {}) {
    words.insert(words.begin(), app.get_name());
    std::vector<char*> argv;
    for (std::string& word : words) {
        // The pointers go into words itself, which must not grow until Run returns; hence the name
        // is inserted before this loop.
        argv.push_back(word.data());
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Outcome outcome;
    outcome.exit = tvx::cli::Run(app, static_cast<int>(argv.size()), argv.data(), body);
    outcome.out = testing::internal::GetCapturedStdout();
    outcome.err = testing::internal::GetCapturedStderr();
    return outcome;
}

// A small tool with a command, a number and a list of three numbers, and either a file or the
// command needed.
Outcome RunTool(
    std::vector<std::string> words, const std::function<int()>& body = [] { return 0; },
    bool needsCommand = false) {
    CLI::App app{"", "demo"};
    tvx::cli::Describe(app, "Shows the command-line layer.", "demo --scale 2 in.txt");
    // Initialised before add_option, because the default shown by the help is read from the
    // variable.
    double scale = 1.5;
    std::vector<double> point;
    std::string file;
    app.add_option("--scale", scale, "scale factor")->check(tvx::cli::FiniteNumber());
    tvx::cli::AddNumbers(app, "--point", point, 3, "a point X,Y,Z");
    // With the file positional present, a stray word such as lsit would be taken as the file and
    // not reported as an unknown command.
    if (!needsCommand) {
        app.add_option("file", file, "input file");
    }
    CLI::App* list = app.add_subcommand("list", "lists things");
    int count = 0;
    std::uint64_t runs = 0;
    list->add_option("--count", count, "how many");
    list->add_option("--runs", runs, "how many runs");
    if (needsCommand) {
        app.require_subcommand(1);
    }

    return runApp(app, std::move(words), body);
}

TEST(CommandLine, HelpShowsPurposeDefaultsAndExample) {
    for (const char* flag : {"--help", "-h"}) {
        const Outcome outcome = RunTool({flag});
        EXPECT_EQ(outcome.exit, 0);
        EXPECT_NE(outcome.out.find("Shows the command-line layer."), std::string::npos) << outcome.out;
        EXPECT_NE(outcome.out.find("1.5"), std::string::npos) << "default of --scale: " << outcome.out;
        EXPECT_NE(outcome.out.find("example: demo --scale 2 in.txt"), std::string::npos) << outcome.out;
        EXPECT_EQ(outcome.err, "");
    }
    const Outcome command = RunTool({"list", "--help"});
    EXPECT_EQ(command.exit, 0);
    EXPECT_NE(command.out.find("--count"), std::string::npos) << command.out;
}

TEST(CommandLine, WrongUsageNamesTheArgumentAndExitsTwo) {
    struct Case {
        std::vector<std::string> words;
        // Text that standard error must contain: the option or the value at fault, whichever the
        // message has to name.
        std::string named;
    };
    // 99999999999 is above the int maximum 2147483647, and 18446744073709551616 is 2 to the 64th,
    // one more than a std::uint64_t holds. 010 could be read as octal 8 and is refused as well.
    const Case cases[] = {
        {{"--colour", "red"}, "--colour"},
        {{"--scale", "nan"}, "nan"},
        {{"--scale", "inf"}, "inf"},
        {{"--scale", "1e400"}, "1e400"},
        {{"--scale", "2x"}, "2x"},
        {{"--point", "1,2"}, "--point"},
        {{"--point", "1,nan,3"}, "nan"},
        {{"--point", "1,,3"}, "--point"},
        {{"--scale"}, "--scale"},
        // Whole numbers: decimal, within their type.
        {{"list", "--count", "0x10"}, "0x10"},
        {{"list", "--count", "010"}, "010"},
        {{"list", "--count", "99999999999"}, "99999999999"},
        {{"list", "--runs", "-1"}, "-1"},
        {{"list", "--runs", "18446744073709551616"}, "18446744073709551616"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunTool(c.words);
        EXPECT_EQ(outcome.exit, 2) << c.named;
        EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("see demo --help"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(CommandLine, AToolOfCommandsNamesTheWordThatIsNone) {
    // Builds the demo tool without the file positional and with one subcommand required.
    const auto needsCommand = [](std::vector<std::string> words) {
        return RunTool(
            std::move(words), [] { return 0; }, true);
    };
    EXPECT_EQ(needsCommand({"lsit"}).err, "demo: unknown command lsit\nsee demo --help\n");
    EXPECT_EQ(needsCommand({"--lsit"}).err, "demo: unknown option --lsit\nsee demo --help\n");
    EXPECT_EQ(needsCommand({}).err, "demo: a command is needed\nsee demo --help\n");
    EXPECT_EQ(needsCommand({}).exit, 2);
    EXPECT_EQ(needsCommand({"list"}).exit, 0);
}

TEST(CommandLine, AnUnknownOptionIsNamedBeforeWhatIsMissing) {
    // Two errors at once: the required file is missing and --colour is unknown. The unknown option
    // has to win, since a message about the file would hide the typing mistake.
    CLI::App app{"", "demo"};
    std::string file;
    app.add_option("file", file, "input file")->required();
    const Outcome outcome = runApp(app, {"--colour"});
    EXPECT_EQ(outcome.exit, 2);
    EXPECT_EQ(outcome.err, "demo: unknown option --colour\nsee demo --help\n");
}

TEST(CommandLine, ValidNumbersAndFilesAreTaken) {
    double seen = 0;
    CLI::App app{"", "demo"};
    std::vector<double> point;
    tvx::cli::AddNumbers(app, "--point", point, 3, "a point");
    app.add_option("--scale", seen)->check(tvx::cli::FiniteNumber());
    // A leading minus must not make -1,2.5e3,0 or -0.25 look like an option. The exponent form
    // 2.5e3 comes out as 2500.
    EXPECT_EQ(runApp(app, {"--point", "-1,2.5e3,0", "--scale", "-0.25"}).exit, 0);
    EXPECT_EQ(point, (std::vector<double>{-1, 2500, 0}));
    EXPECT_EQ(seen, -0.25);
    // 18446744073709551615 is the largest std::uint64_t, one below the value refused above.
    EXPECT_EQ(RunTool({"list", "--count", "-12", "--runs", "18446744073709551615"}).exit, 0);
    EXPECT_EQ(RunTool({"list", "--count", "0"}).exit, 0);
}

TEST(CommandLine, FailuresWhileRunningExitOneAndUsageErrorsTwo) {
    // The file is optional, so parsing no words succeeds and the body gets to throw. A plain
    // runtime_error gives 1 and no pointer to the help.
    const Outcome failed = RunTool({}, []() -> int { throw std::runtime_error("cannot read in.txt"); });
    EXPECT_EQ(failed.exit, 1);
    EXPECT_EQ(failed.err, "demo: cannot read in.txt\n");
    // UsageError is itself a runtime_error, so Run has to tell it apart from the general case to
    // give 2.
    const Outcome usage =
        RunTool({}, []() -> int { throw tvx::cli::UsageError("--a and --b exclude each other"); });
    EXPECT_EQ(usage.exit, 2);
    EXPECT_EQ(usage.err, "demo: --a and --b exclude each other\nsee demo --help\n");
}

TEST(CommandLine, AnOptionIsNeverTakenAsAValue) {
    struct Case {
        std::vector<std::string> words;
        int exit;
    };
    // A lone - and -5 are taken as values, whereas options the app knows, -h among them, are
    // refused. The --to cases repeat this for an option inside a group of a subcommand.
    const Case cases[] = {
        {{"--out", "a.txt"}, 0},          {{"--out", "-"}, 0},      {{"--out", "-5"}, 0},
        {{"--out", "--verbose"}, 2},      {{"--out", "--help"}, 2}, {{"--out", "-h"}, 2},
        {{"go", "--to", "--verbose"}, 2}, {{"go", "--to", "x"}, 0},
    };
    for (const Case& c : cases) {
        CLI::App app{"", "demo"};
        std::string out, to;
        bool verbose = false;
        app.add_option("--out", out, "output file");
        app.add_flag("--verbose", verbose, "more");
        app.add_subcommand("go", "a command")->add_option_group("where")->add_option("--to", to, "target");
        const Outcome outcome = runApp(app, c.words);
        EXPECT_EQ(outcome.exit, c.exit) << c.words.back();
        // The last word is the one that stood where the value belonged.
        if (c.exit == 2) {
            EXPECT_NE(outcome.err.find(c.words.back() + " is an option"), std::string::npos) << outcome.err;
        }
    }
}

TEST(CommandLine, NumberListsKeepEachUseInOrder) {
    struct Case {
        std::vector<std::string> words;
        int exit;
        std::vector<std::vector<double>> lists;
    };
    // Each list has to hold two numbers: 1,2,3 has one too many, and -3,4e1 gives -3 and 40.
    const Case cases[] = {
        {{"--set", "1,2", "--set", "-3,4e1"}, 0, {{1, 2}, {-3, 40}}},
        {{}, 0, {}},
        {{"--set", "1,2", "--set", "1,nan"}, 2, {}},
        {{"--set", "1,2,3"}, 2, {}},
        {{"--set", "1,2", "3,4"}, 2, {}}, // one list per use
    };
    for (const Case& c : cases) {
        CLI::App app{"", "demo"};
        std::vector<std::vector<double>> lists;
        tvx::cli::AddNumberLists(app, "--set", lists, 2, "pairs");
        SCOPED_TRACE(testing::PrintToString(c.words));
        EXPECT_EQ(runApp(app, c.words).exit, c.exit);
        // What a refused command line leaves in lists is not fixed here, so only accepted cases
        // compare it.
        if (c.exit == 0) {
            EXPECT_EQ(lists, c.lists);
        }
    }
}

TEST(CommandLine, ParseNumbersCountsAndRefuses) {
    EXPECT_EQ(tvx::cli::ParseNumbers("1,2,3", 0), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(tvx::cli::ParseNumbers("7", 1), (std::vector<double>{7}));
    // Refused in turn: no number, a leading space, hexadecimal, a signed nan, an empty last item
    // and an infinity in capitals.
    for (const char* bad : {"", " 1", "0x10", "-nan", "1,2,", "INF"}) {
        EXPECT_THROW(tvx::cli::ParseNumbers(bad, 0), std::invalid_argument) << bad;
    }
}

} // namespace

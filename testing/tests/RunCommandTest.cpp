// The command runner on the shell's own commands.
#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace tvx::test {
namespace {

TEST(RunCommand, TheExitCodeAndTheOutputAsTextLinesAndJson) {
    // The last line is printed without a newline and must still count as a line.
    const CommandRun run = RunCommand(R"(printf '{"a": 1}\nplain\n{"b": [2]}'; exit 3)");
    EXPECT_EQ(run.exit, 3);
    EXPECT_EQ(run.text, "{\"a\": 1}\nplain\n{\"b\": [2]}");
    EXPECT_EQ(run.textLines, (std::vector<std::string>{R"({"a": 1})", "plain", R"({"b": [2]})"}));
    ASSERT_EQ(run.lines.size(), 3u);
    // The line that is not JSON keeps its place, so index 1 means the same line in both lists.
    EXPECT_TRUE(run.lines[1].is_discarded());
    // The nested braces build the object {"b": [2]}; values are compared, not their spelling.
    EXPECT_TRUE(run.Has({{"b", {2}}}));
    EXPECT_FALSE(run.Has({{"a", 2}}));
    // The part looked for is a quote, a colon and a space, which both JSON lines contain and
    // "plain" does not.
    EXPECT_EQ(run.LinesWith("\": "), (std::vector<std::string>{R"({"a": 1})", R"({"b": [2]})"}));
    EXPECT_EQ(run.Count("\": "), 2);
    EXPECT_EQ(run.Count("none"), 0);
}

TEST(RunCommand, AKilledCommandHasNoExitCode) {
    // $$ is the shell's own pid, so the shell itself dies by a signal and has no exit code to
    // give.
    EXPECT_EQ(RunCommand("kill -9 $$").exit, -1);
}

TEST(RunCommand, TheInputIsAllThatTheCommandReads) {
    EXPECT_EQ(RunCommand("cat", {.input = "one\ntwo\n"}).text, "one\ntwo\n");
    // Without input the command gets an empty file, so cat ends at once and does not read the
    // test's own standard input.
    EXPECT_EQ(RunCommand("cat").text, "");
}

TEST(RunCommand, StandardErrorIsDroppedMergedKeptApartOrPassedOn) {
    const std::string command = "echo out; echo err >&2; echo more";
    const CommandRun dropped = RunCommand(command);
    EXPECT_EQ(dropped.text, "out\nmore\n");
    EXPECT_EQ(dropped.errors, "");
    // Both streams share one pipe here, so "err" lands between the two lines, where it was
    // written.
    EXPECT_EQ(RunCommand(command, {.errors = ErrorOutput::merge}).text, "out\nerr\nmore\n");
    const CommandRun kept = RunCommand(command, {.errors = ErrorOutput::keep});
    EXPECT_EQ(kept.text, "out\nmore\n");
    EXPECT_EQ(kept.errors, "err\n");
    EXPECT_EQ(RunCommand(command, {.errors = ErrorOutput::pass}).text, "out\nmore\n");
}

TEST(RunCommand, RunsInTheFolderGiven) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    // canonical resolves symbolic links in the temporary folder's path, to match the path the
    // shell works out for itself.
    EXPECT_EQ(RunCommand("pwd", {.folder = folder}).text, std::filesystem::canonical(folder).string() + "\n");
    // The shell is never started in a folder that does not exist, hence -1 and not the 0 of
    // "true".
    EXPECT_EQ(RunCommand("true", {.folder = "/nonexistent/folder"}).exit, -1);
}

TEST(RunCommand, CommandLineQuotesEveryWord) {
    // Unquoted, the shell would split at the space, take the lone quote as an opening one and
    // expand $HOME. printf repeats its format for each argument, so the bars show where each word
    // ends.
    const std::string line = CommandLine("printf", {"%s|", "two words", "it's", "$HOME"});
    EXPECT_EQ(RunCommand(line).text, "two words|it's|$HOME|");
}

TEST(StartedCommand, LinesAreReadAsTheyComeAndTheRunHoldsThemAll) {
    // The single newline of input lets "read" return, and "last" comes without a newline, which
    // ReadLine must still give.
    StartedCommand command("echo first; read line; echo second; printf last", {.input = "\n"});
    EXPECT_EQ(command.ReadLine(), "first");
    EXPECT_EQ(command.ReadLine(), "second");
    EXPECT_EQ(command.ReadLine(), "last");
    EXPECT_EQ(command.ReadLine(), std::nullopt);
    // ReadLine removes nothing from the text, so the run is complete even after every line was
    // read.
    const CommandRun run = command.Finish();
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.textLines, (std::vector<std::string>{"first", "second", "last"}));
}

// Whether the process has ended (a zombie nobody has waited for yet counts as ended).
bool Ended(const std::string& pid) {
    // The file starts with the pid, the name in parentheses and the state letter. Splitting at
    // blanks works for a name without any, such as sleep; a file that cannot be opened fails the
    // reads and counts as ended.
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string number, name, state;
    return !(stat >> number >> name >> state) || state == "Z";
}

TEST(StartedCommand, ACommandLeftUnfinishedEndsWithWhatItStarted) {
    std::string background;
    {
        // The shell prints the pid of its background sleep and then waits, so both are running
        // when the block ends. The sleep is the shell's child and not the test's, so its end has
        // to be looked up in /proc.
        StartedCommand command("sleep 600 & echo $!; wait");
        background = command.ReadLine().value_or("");
    }
    ASSERT_FALSE(background.empty());
    // The kill takes effect at once; the bound only keeps a failure from hanging.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!Ended(background) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(Ended(background));
}

} // namespace
} // namespace tvx::test

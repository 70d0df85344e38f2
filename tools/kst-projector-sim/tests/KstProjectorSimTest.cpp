// The tool as a person runs it: the program with its arguments, its JSON Lines and its exit code.
#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the built program as a process and checks its exit code, its error text and its JSON Lines.
// RunTool turns command texts into words and hands them to RunWords; Events then picks the lines
// of one kind and Field cuts one value out of a line. The JSON is searched as text, not parsed, so
// the helpers depend on the exact spacing after the colon. The tests mostly index results by
// command, counted from 0, set-up commands such as "sim fault" included.
struct ToolRun : tvx::test::CommandRun {
    // The lines of one event kind.
    std::vector<std::string> Events(const std::string& kind) const {
        return LinesWith("\"event\": \"" + kind + "\"");
    }
};

// The value text of a key in one JSON line (a string without its quotes).
std::string Field(const std::string& line, const std::string& key) {
    // The quotes around the key keep a longer key with the same ending from matching. The first
    // match in the line counts.
    const std::string marker = "\"" + key + "\": ";
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) {
        // A text no expected value equals, so an absent key fails a comparison instead of
        // throwing; a test can also ask for it to show that a key is absent.
        return "<missing>";
    }
    const std::size_t start = at + marker.size();
    // A string runs to the next quote; escapes are not undone.
    if (line[start] == '"') {
        return line.substr(start + 1, line.find('"', start + 1) - start - 1);
    }
    // Numbers, true and false run to the next comma or brace, so an array or object as value would
    // be cut short.
    return line.substr(start, line.find_first_of(",}", start) - start);
}

// Passes the words on as they stand, with no "," added, which the tests of the separators need.
// The error output is kept because some tests compare it.
ToolRun RunWords(const std::vector<std::string>& words, const std::string& input = "") {
    return {tvx::test::RunCommand(tvx::test::CommandLine(KST_PROJECTOR_SIM, words),
                                  {.input = input, .errors = tvx::test::ErrorOutput::keep})};
}

// The options (each "--name" with its value), then the commands, one text each: run with the words
// of the commands, a "," between two.
ToolRun RunTool(const std::vector<std::string>& optionsThenCommands, const std::string& input = "") {
    std::vector<std::string> words;
    std::size_t i = 0;
    // Options are taken in pairs until a text does not start with "--". {"--device", "3", "open
    // 3", "info"} leaves i at 2 and becomes: --device 3 open 3 , info.
    for (; i + 1 < optionsThenCommands.size() && optionsThenCommands[i].starts_with("--"); i += 2) {
        words.push_back(optionsThenCommands[i]);
        words.push_back(optionsThenCommands[i + 1]);
    }
    for (const std::size_t first = i; i < optionsThenCommands.size(); ++i) {
        if (i > first) {
            words.push_back(",");
        }
        // Splits at white space with no quoting, so a file path inside a command must not contain
        // a blank.
        std::istringstream command(optionsThenCommands[i]);
        for (std::string word; command >> word;) {
            words.push_back(word);
        }
    }
    return RunWords(words, input);
}

TEST(KstProjectorSimTest, IdentificationAndADamagedReply) {
    // The fault is set between two equal requests, so the replies can be compared: only the first
    // byte differs, 00 against 01. The damaged reply still counts as a command that succeeded,
    // hence exit 0; checkOk is what tells them apart.
    const ToolRun run = RunTool(
        {"--device", "3:216:KS000123", "transact 3 10 24", "sim fault 3 damaged 10", "transact 3 10 24"});
    EXPECT_EQ(run.exit, 0);
    const auto results = run.Events("result");
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(Field(results[0], "reply"), "00D80001232819324B5330303031323300314B0240E2012C");
    EXPECT_EQ(Field(results[0], "ok"), "true");
    EXPECT_EQ(Field(results[0], "firmwareVersion"), "216");
    EXPECT_EQ(Field(results[0], "serialNumber"), "KS000123");
    EXPECT_EQ(Field(results[0], "modificationTime"), "2021-03-15T12:34:56");
    EXPECT_EQ(Field(results[0], "ready"), "true");
    EXPECT_EQ(Field(results[0], "checkOk"), "true");
    EXPECT_EQ(Field(results[2], "reply"), "01D80001232819324B5330303031323300314B0240E2012C");
    EXPECT_EQ(Field(results[2], "checkOk"), "false");
    const auto calls = run.Events("port");
    ASSERT_FALSE(calls.empty());
    // The Transact is the second port line, not the first. Its address 131 is 3 + 128.
    EXPECT_EQ(Field(calls[1], "call"), "Transact");
    EXPECT_EQ(Field(calls[1], "sent"), "10");
    EXPECT_EQ(Field(calls[1], "mutexHeld"), "true");
    EXPECT_EQ(Field(calls[1], "address"), "131");
}

TEST(KstProjectorSimTest, ACommandTheFirmwareLacksIsAViolation) {
    const ToolRun run = RunTool({"--device", "3:212", "transact 3 04000000000000 1"});
    EXPECT_EQ(run.exit, 1);
    // The violation shows up twice: as an event while the command runs, and as the error message
    // that main throws at the end.
    EXPECT_EQ(run.errors,
              "kst-projector-sim: the bus saw a protocol violation: command 0x04 is not in firmware 212\n");
    const auto violations = run.Events("violation");
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(Field(violations[0], "text"), "command 0x04 is not in firmware 212");
    // 121 is ERROR_SEM_TIMEOUT: to the caller the refused command looks like a projector that does
    // not answer.
    EXPECT_EQ(Field(run.Events("result")[0], "lastError"), "121");
}

TEST(KstProjectorSimTest, ExitCodes) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    // 1 stands for a well-formed command that failed or broke the protocol, 2 for words that could
    // not be accepted, such as a missing reply length, an unknown command, a bad time or no
    // command at all.
    const Case cases[] = {
        {{"--device", "3", "transact 3 01 2", "sim state 3"}, 0},
        {{"--device", "3", "transact 4 01 2"}, 1}, // nobody answers at 4
        {{"--device", "3", "transact 3 01"}, 2},
        {{"--device", "3", "frobnicate"}, 2},
        {{"--device", "3", "--local-time", "2024-13", "transact 3 01 2"}, 2},
        {{"--device", "3"}, 2},
        {{"--device", "3", "transact 131 01 2"}, 2}, // an address is below 128
        {{"--device", "3", "sim fault 3 decode 0x7200"}, 2},
        {{"--device", "3", "transact 3 42 1"}, 1}, // a protocol violation
    };
    for (const Case& c : cases) {
        // Names the failing case by its last argument, usually the command; back() needs at least
        // one argument in a case.
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(RunTool(c.arguments).exit, c.exitCode);
    }
}

TEST(KstProjectorSimTest, CommandsAreSeparatedByCommas) {
    const std::string expected =
        RunWords({"--device", "3", "transact", "3", "01", "2", ",", "sim", "state", "3"}).text;
    EXPECT_NE(expected.find("\"command\": \"sim state 3\""), std::string::npos) << expected;
    // A "," at the end of a word works like one standing alone, and one after the last command is
    // allowed. The whole output can be compared because both runs start from the same simulated
    // state and a manual clock.
    EXPECT_EQ(RunWords({"--device", "3", "transact", "3", "01", "2,", "sim", "state", "3,"}).text, expected);
    // With no "," the words form one transact command with too many words.
    EXPECT_EQ(RunWords({"--device", "3", "transact", "3", "01", "2", "sim", "state", "3"}).exit, 2);
    // A leading "," leaves an empty first command, and the second of two trailing ones an empty
    // last command. The first list names its type because the loop could not deduce it from bare
    // braces.
    for (const std::vector<std::string>& empty :
         {std::vector<std::string>{"--device", "3", ",", "sim", "state", "3"},
          {"--device", "3", "sim", "state", "3", ",", ","}}) {
        const ToolRun run = RunWords(empty);
        EXPECT_EQ(run.exit, 2);
        EXPECT_NE(run.errors.find("an empty command"), std::string::npos) << run.errors;
    }
}

TEST(KstProjectorSimTest, AHeldMutexMakesTheWaitFailOnTheClock) {
    // The first wait lasts the 400 ms until the release and succeeds. The second hold outlasts the
    // 1000 ms wait, and its remaining 500 ms fit into the wait of the last transact. The one
    // failure is enough for exit 1.
    const ToolRun run = RunTool({"--device", "3", "sim hold-mutex 400", "transact 3 01 2",
                                 "sim hold-mutex 1500", "transact 3 01 2", "transact 3 01 2"});
    EXPECT_EQ(run.exit, 1);
    const auto results = run.Events("result");
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(Field(results[1], "ok"), "true");
    // 258 is WAIT_TIMEOUT.
    EXPECT_EQ(Field(results[3], "lastError"), "258");
    EXPECT_EQ(Field(results[4], "ok"), "true"); // 1000 ms passed, then the release at 1500
    const auto calls = run.Events("port");
    EXPECT_EQ(Field(calls[1], "t"), "400");
}

TEST(KstProjectorSimTest, CommandsFromStandardInputAndASearch) {
    // The "-" is replaced by the four commands of the input, the blank line being skipped, so "sim
    // state 3" comes fifth and sees the search they started.
    const ToolRun run =
        RunTool({"--device", "3:214", "-", "sim state 3"},
                "sim target 3 1.5 -2\nsim set 3 searchPolls=0\n\ntransact 3 220444FA50005A1400 1\n"
                "transact 3 03 7\n");
    EXPECT_EQ(run.exit, 0);
    const auto results = run.Events("result");
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(Field(results[2], "reply"), "06");
    EXPECT_EQ(Field(results[3], "reply").substr(0, 2), "0D");
    EXPECT_EQ(Field(results[4], "search"), "finished");
    EXPECT_EQ(Field(results[4], "searchTimeoutMs"), "2000");
}

TEST(KstProjectorSimTest, MemoryAndTheLastFrame) {
    const ToolRun run =
        RunTool({"--device", "3", "read 3 0x7800 50", "write 3 0x7800 010000", "read 3 0x7800 50",
                 "transact 3 31000C00000000FA00000102000300 1", "sim frame 3"});
    EXPECT_EQ(run.exit, 0);
    const auto results = run.Events("result");
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(Field(results[0], "data").substr(0, 12), "0E0000007800");
    // Two hex digits make a byte and three bytes a word, so these 18 digits are the three words
    // after the first.
    EXPECT_EQ(Field(results[2], "data").substr(6, 18), "007800010000007800"); // N = 1 now, word 4 written
    EXPECT_EQ(Field(results[3], "reply"), "06");
    const auto points = run.Events("point");
    // The values 1, 2 and 3 differ, so a mix-up of the point's fields would show.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(Field(points[0], "phi"), "1");
    EXPECT_EQ(Field(points[0], "flags"), "2");
    EXPECT_EQ(Field(points[0], "theta"), "3");
    EXPECT_EQ(Field(results[4], "count"), "1");
}

// Gives a test a folder of its own, made before its body runs and removed with its contents
// afterwards, even when an assertion fails.
class KstProjectorSimParameterTest : public ::testing::Test {
protected:
    // The test's name is part of the path, so two tests of this fixture do not share files. Must
    // stay declared before file, which is built from it.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   (std::string("tvx-kst-projector-sim-") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string file = (folder / "p.par").string();
    KstProjectorSimParameterTest() { std::filesystem::create_directories(folder); }
    ~KstProjectorSimParameterTest() override { std::filesystem::remove_all(folder); }
};

TEST_F(KstProjectorSimParameterTest, ASavedSetLoadsAndLongerFilesAreRefused) {
    const ToolRun saved =
        RunTool({"--device", "3", "read 3 0x7200 150", "param save " + file, "param load " + file});
    EXPECT_EQ(saved.exit, 0);
    const auto results = saved.Events("result");
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(Field(results[0], "accepted"), "true");
    EXPECT_EQ(Field(results[0], "serialNumber"), "KS000003");
    // 117 bytes are 37 words of 3 bytes and 6 bytes in front: 3 * 37 + 6.
    EXPECT_EQ(Field(results[1], "bytes"), "117");
    EXPECT_EQ(Field(results[2], "ok"), "true");
    EXPECT_EQ(std::filesystem::file_size(file), 117u);

    // The temporary stream closes at the end of the statement, so the byte is in the file before
    // the tool opens it.
    std::ofstream(file, std::ios::binary | std::ios::app).put(0); // 118 bytes
    const ToolRun longer = RunTool({"--device", "3", "read 3 0x7200 150", "param load " + file});
    EXPECT_EQ(longer.exit, 1);
    EXPECT_EQ(Field(longer.Events("result")[1], "ok"), "false");

    // L = 47 with K = 0x7200 and 3 L + 6 bytes: one word more than the record holds.
    std::string bytes = {'\x2F', '\x00', '\x00', '\x00', '\x72', '\x00'};
    // The zeros bring the file to 147 bytes, the size its own L of 47 calls for, so the two agree.
    bytes.resize(3 * 47 + 6, '\0');
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    const ToolRun tooLong = RunTool({"--device", "3", "read 3 0x7200 150", "param load " + file});
    EXPECT_EQ(tooLong.exit, 1);
}

TEST_F(KstProjectorSimParameterTest, SettersByName) {
    // Needs no device, as these commands work on a parameter set in the session. That set outlives
    // a failed command: after address=128 is refused, the save still writes a full file.
    const ToolRun run = RunTool({"param show", "param defaults 216",
                                 "param set intensity=2236962 baudRate=230400 trackingRed=1",
                                 "param set address=128", "param save " + file});
    EXPECT_EQ(run.exit, 1); // the show before any set, and address 128
    const auto results = run.Events("result");
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(Field(results[0], "ok"), "false");
    EXPECT_EQ(Field(results[2], "intensity"), "2236962");
    EXPECT_EQ(Field(results[2], "baudRate"), "230400");
    EXPECT_EQ(Field(results[2], "trackingRed"), "true");
    EXPECT_EQ(Field(results[3], "ok"), "false");
    EXPECT_EQ(Field(results[4], "bytes"), "117");
    // An unknown setter name is wrong usage and gives 2, while a known setter with a refused value
    // only fails its command and gives 1.
    EXPECT_EQ(RunTool({"param defaults 216", "param set noSuchSetter=1"}).exit, 2);
}

TEST(KstProjectorSimRecordsTest, BlocksAndRepliesAsRecords) {
    // "sim word" changes a single word of the block at 0x7800, so the read after it must report a
    // wrong checksum. The last command asks for 23 bytes where command 10 has 24.
    const ToolRun run =
        RunTool({"--device", "3", "read 3 0x7000 500", "read 3 0x7600 100", "read 3 0x0000 72",
                 "sim word 3 0x7800 4 1", "read 3 0x7800 50", "transact 3 05 3", "transact 3 11 51",
                 "transact 3 12 54", "transact 3 03 7", "transact 3 10 23"});
    EXPECT_EQ(run.exit, 1); // the last asks for a reply length unlike the table: a protocol violation
    const auto results = run.Events("result");
    ASSERT_EQ(results.size(), 10u);
    EXPECT_EQ(Field(results[0], "accepted"), "true");
    // Compared with a tolerance because the slope is a printed decimal. If the key were missing,
    // std::stod would throw on "<missing>" and fail the test.
    EXPECT_NEAR(std::stod(Field(results[0], "slope")), 0.5, 1e-5);
    EXPECT_EQ(Field(results[1], "valid"), "true");
    EXPECT_EQ(Field(results[1], "Exp"), "3");
    EXPECT_EQ(Field(results[2], "length"), "20");
    EXPECT_EQ(Field(results[2], "crcOk"), "true");
    EXPECT_EQ(Field(results[4], "crcOk"), "false");
    EXPECT_EQ(Field(results[5], "geoCorrectionError"), "true");
    EXPECT_EQ(Field(results[5], "mainboardInfoAvailable"), "true");
    EXPECT_EQ(Field(results[6], "version"), "51");
    EXPECT_EQ(Field(results[6], "checkOk"), "true");
    EXPECT_EQ(Field(results[7], "checkOk"), "true");
    EXPECT_EQ(Field(results[8], "finished"), "true");
    EXPECT_EQ(Field(results[9], "firmwareVersion"), "<missing>"); // no record of that length
}

TEST(KstProjectorSimRecordsTest, LocalTimeIsParsed) {
    // The last second of a leap day is accepted; hour 24 is refused as wrong usage.
    EXPECT_EQ(RunTool({"--local-time", "2024-02-29T23:59:59", "param defaults 216"}).exit, 0);
    EXPECT_EQ(RunTool({"--local-time", "2024-02-29T24:00:00", "param defaults 216"}).exit, 2);
}

// Transact frames sent, in order.
std::vector<std::string> Sent(const ToolRun& run) {
    std::vector<std::string> sent;
    for (const std::string& line : run.Events("port")) {
        // The port lines also report other calls, such as ReadMemory and WriteMemory, which are
        // left out here.
        if (Field(line, "call") == "Transact") {
            sent.push_back(Field(line, "sent"));
        }
    }
    return sent;
}

TEST(KstProjectorSimLibraryTest, DetectAndTrack) {
    // Searches five addresses from 1 on with room for 10 entries; only 1 and 3 are on the bus.
    const ToolRun detect = RunTool({"--device", "1", "--device", "3:216:KS000123", "detect 1 5 10"});
    EXPECT_EQ(detect.exit, 0);
    ASSERT_EQ(detect.Events("device").size(), 2u);
    EXPECT_EQ(Field(detect.Events("device")[1], "bytes"), "03D8004B0053003000300030003100320033000000EEEE");
    EXPECT_EQ(Field(detect.Events("result")[0], "count"), "2");

    // The two track commands differ only in the timeout: 2000 is sent as 14, which is 20, and
    // 30000 as FF, the most a byte can hold.
    const ToolRun track =
        RunTool({"--device", "3:214", "open 3", "track 10 -5 radius=1 timeout=2000 colour=2 filter=37",
                 "track 10 -5 radius=1 timeout=30000 colour=2 filter=37", "close", "stop"});
    EXPECT_EQ(track.exit, 1); // stop after close has no projector
    const std::vector<std::string> sent = Sent(track);
    // Comparing the whole list fixes the order too, so one 01 frame more or less fails the test.
    EXPECT_EQ(sent, (std::vector<std::string>{"01", "10", "01", "04000000000000", "01", "221C71F1C802D81445",
                                              "01", "221C71F1C802D8FF45", "01", "04000000000000"}));
}

TEST(KstProjectorSimLibraryTest, ParameterWriteAndDamagedIdentification) {
    // The local time is fixed so that what is expected of the written data does not depend on the
    // day of the run.
    const ToolRun write = RunTool({"--device", "3:216:KS000123", "--local-time", "2024-05-06T07:08:09",
                                   "open 3", "param get", "param set intensity=2236962", "param write"});
    EXPECT_EQ(write.exit, 0);
    std::string written;
    std::string rereadAt;
    // Later lines overwrite earlier ones, so the loop ends with the last write and the time of the
    // last read, the one expected at 1000 ms on the manual clock.
    for (const std::string& line : write.Events("port")) {
        if (Field(line, "call") == "WriteMemory") {
            written = Field(line, "data");
        }
        if (Field(line, "call") == "ReadMemory") {
            rereadAt = Field(line, "t");
        }
    }
    // 37 words of 3 bytes, two hex digits a byte, make 222 digits.
    EXPECT_EQ(written.size(), 37u * 6);
    EXPECT_TRUE(written.ends_with("952600"));
    EXPECT_EQ(rereadAt, "1000");

    const ToolRun damaged =
        RunTool({"--device", "3:216:KS000123", "open 3", "sim fault 3 damaged 10", "info", "info cached"});
    const std::vector<std::string> results = damaged.Events("result");
    ASSERT_EQ(results.size(), 4u);
    // The damaged reply makes "info" fail but leaves the earlier identification in place, which
    // "info cached" still returns.
    EXPECT_EQ(Field(results[2], "ok"), "false");
    EXPECT_EQ(Field(results[3], "firmwareVersion"), "216");
}

TEST_F(KstProjectorSimParameterTest, ParameterDump) {
    const std::string dump = (folder / "d.bin").string();
    EXPECT_EQ(RunTool({"--device", "3:216:KS000123", "open 3", "dump param " + dump}).exit, 0);
    std::ifstream in(dump, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 117u);
    // The length 6 is given because the text contains zero bytes, where it would otherwise end.
    // The first byte, 0x25, is 37, in line with the size: 3 * 37 + 6 = 117.
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x25\x00\x00\x00\xB2\x00", 6));
}

} // namespace

namespace {

TEST(KstProjectorSimLibraryTest, TrajectoryFilesAndTextMarks) {
    const auto file = std::filesystem::temp_directory_path() / "tvx-kst-projector-sim-trajectory.txt";
    std::ofstream(file, std::ios::binary) << "C:0,0,0,0,0,-2000\r\nL:-50,0,0,50,0,0,0F00FF00\r\n";
    // One file goes to two firmwares, on either side of the 213 from which the newer encoding is
    // possible. With neither older nor clip given, 216 gets clip mode 1 and 212 gets 0.
    const ToolRun run =
        RunTool({"--device", "3:216", "--device", "4:212", "open 3", "trajectory " + file.string(),
                 "sim frame 3", "close", "open 4", "trajectory " + file.string() + " timing=40",
                 "text 0 0 0.5 0x0FFF0000 0 A1", "close"});
    // Removed before the assertions, since a failed ASSERT leaves the test at once.
    std::filesystem::remove(file);
    EXPECT_EQ(run.exit, 0);
    const std::vector<std::string> results = run.Events("result");
    ASSERT_EQ(results.size(), 8u);
    EXPECT_EQ(Field(results[1], "count"), "4");
    EXPECT_EQ(Field(results[1], "projected"), "true");
    // Newer encoding: the two doubled ends, then the closing move.
    EXPECT_EQ(Field(results[2], "count"), "6");
    // 49 is 0x31, the command byte that starts the frame sent by hand in MemoryAndTheLastFrame.
    EXPECT_EQ(Field(results[2], "frameCommand"), "49");
    const std::vector<std::string> points = run.Events("point");
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(Field(points[0], "phi"), "-1042");
    EXPECT_EQ(Field(points[5], "flags"), "0");
    // Older encoding at 212: the line with its ramps and the closing move.
    EXPECT_EQ(Field(results[5], "older"), "true");
    EXPECT_EQ(Field(results[5], "count"), "27");
    EXPECT_EQ(Field(results[6], "ok"), "true");
    EXPECT_TRUE(run.Events("violation").empty());

    // Giving clip=1 skips the firmware check that would have chosen 0, and firmware 212 does not
    // take it. The expected 87 is ERROR_INVALID_PARAMETER, not the file-not-found code a missing
    // file would suggest.
    const ToolRun refused = RunTool({"--device", "4:212", "open 4", "trajectory missing.txt clip=1"});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_EQ(Field(refused.Events("result")[1], "lastError"), "87");
    // Three words where text needs at least six, so this is wrong usage and not a failed command.
    EXPECT_EQ(RunTool({"--device", "4:212", "open 4", "text 0 0"}).exit, 2);
}

} // namespace

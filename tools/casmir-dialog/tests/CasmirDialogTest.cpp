#include "testing/TempFolder.h"
#include "tools/casmir-dialog/DialogSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using tvx::test::TempFolder;

struct ToolRun {
    // Stays -1 until Main has returned, so it cannot pass for one of the statuses the tests
    // expect.
    int exit = -1;
    std::vector<std::string> lines;
    std::string errors;
};

// The tool on its command line; the script (when there is one) from a file named last.
ToolRun runTool(std::vector<std::string> arguments, const std::optional<std::string>& script = std::nullopt) {
    TempFolder folder;
    if (script) {
        const std::string path = folder.path("script.txt");
        // The temporary stream closes at the end of this statement, so the script is completely on
        // disk before Main opens it.
        std::ofstream(path) << *script;
        arguments.push_back(path);
    }
    arguments.insert(arguments.begin(), "casmir-dialog");
    std::vector<char*> argv;
    // The pointers are taken only after the last insertion, because a growing vector may move its
    // strings and leave earlier pointers dangling.
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    std::FILE* out = std::tmpfile();
    ::testing::internal::CaptureStderr();
    ToolRun run;
    // Main prints its lines to the temporary file, while its error messages go to standard error,
    // which is why that is captured separately.
    run.exit = CasmirDialog::Main(static_cast<int>(argv.size()), argv.data(), out);
    run.errors = ::testing::internal::GetCapturedStderr();
    std::rewind(out);
    char buffer[1 << 16];
    std::string line;
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        // A line longer than the buffer arrives in pieces: one of 100000 characters comes as 65535
        // and then the rest. It is stored only once its newline is there.
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            run.lines.push_back(line);
            line.clear();
        }
    }
    std::fclose(out);
    return run;
}

// A step prints only what it changed: the checkbox clicked, the edit the remote's figure moved.
TEST(CasmirDialogTest, AHeldRemoteKeyMovesTheFigureAsTheReadmeShows) {
    const ToolRun run =
        runTool({"ProjectorCalibrationDialog"}, "click 1081\nremote 6 6 5\nremote 254 6\nwait 400\n");
    EXPECT_EQ(run.exit, 0);
    ASSERT_EQ(run.lines.size(), 6u); // step 0, four steps, the end
    EXPECT_NE(run.lines[0].find(
                  R"("changes": [{"dialog":0,"opened":true,"caption":"Projector device calibration",)"),
              std::string::npos)
        << run.lines[0];
    // The closing brackets are part of the text looked for, which proves that the checkbox is the
    // only control reported for this click.
    EXPECT_NE(run.lines[1].find(R"("changes": [{"dialog":0,"caption":"Projector device calibration",)"
                                R"("focus":1201,"controls":[{"id":1081,"checked":1}]}])"),
              std::string::npos)
        << run.lines[1];
    // Sending the key changes nothing in the dialog by itself; the figure moves only when the
    // clock does, in the wait step.
    EXPECT_NE(run.lines[2].find(R"("changes": [])"), std::string::npos) << run.lines[2];
    const std::string& afterWait = run.lines[4];
    // rfind with position 0 can match only at the start, so a result of 0 means the line begins
    // with this text.
    EXPECT_EQ(afterWait.rfind(
                  R"({"step": 4, "action": "wait 400", "t": 400, "changes": [{"dialog":0,)"
                  R"("caption":"Projector device calibration","controls":[{"id":1101,"text":"5.0000"}]}], )",
                  0),
              0u)
        << afterWait;
    EXPECT_NE(afterWait.find(R"("op":"Transact","frame":"31 )"), std::string::npos); // the figure's frames
    // The script never closes the dialog, yet the end line still comes, with result 0.
    EXPECT_EQ(
        run.lines[5].rfind(R"({"event": "end", "result": 0, "calibration": {"points": [{"name": "P1")", 0),
        0u)
        << run.lines[5];
}

// --png: one picture of each shown dialog after each step, none once the dialog has closed.
TEST(CasmirDialogTest, PicturesOfTheShownDialogAfterEachStep) {
    TempFolder pictures;
    const ToolRun run = runTool({"ProjectorOpenDialog", "--devices", "2,5", "--png", pictures.path("shots")},
                                "wait 2100\nok\n");
    ASSERT_EQ(run.exit, 0) << run.errors;
    for (const char* name : {"step-000-1.png", "step-001-1.png"}) {
        std::ifstream png(pictures.path("shots/") + name, std::ios::binary);
        // Filled with zeros so that a missing or short file fails the comparison with the
        // eight-byte PNG signature.
        std::string magic(8, '\0');
        png.read(magic.data(), 8);
        EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n") << name;
    }
    EXPECT_FALSE(std::ifstream(pictures.path("shots/step-002-1.png")).good()); // closed by OK
}

// The message is compared whole: a failed run, unlike wrong usage, adds no hint to --help. The
// empty output shows that the script is opened before the line of step 0 is printed.
TEST(CasmirDialogTest, AScriptThatCannotBeReadFailsTheRun) {
    const ToolRun run = runTool({"ProjectorCalibrationDialog", "/nonexistent/script.txt"});
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.errors, "casmir-dialog: cannot read /nonexistent/script.txt\n");
    EXPECT_TRUE(run.lines.empty());
}

// A failed step does not stop the script: the ok after it still runs and closes the dialog. The
// exit status 1 stands for the failed click, while "result": 1 on the end line is the dialog's
// own.
TEST(CasmirDialogTest, AStepAPersonCouldNotDoFailsTheRun) {
    const ToolRun run =
        runTool({"CalibrationObjectReferencePlaneDialog", "--language", "7"}, "click 4711\nok\n");
    EXPECT_EQ(run.exit, 1);
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_NE(run.lines[1].find(R"("error": "control 4711 does not exist")"), std::string::npos)
        << run.lines[1];
    EXPECT_NE(run.lines[3].find(R"("result": 1, "object": {"targets": [{"name": "P1")"), std::string::npos)
        << run.lines[3];
}

TEST(CasmirDialogTest, WrongUsageNamesTheArgument) {
    struct Case {
        std::vector<std::string> arguments;
        std::string said;
    };
    // The texts are cut short where the rest may change, such as the list of exports after "not in
    // {". Most cases fail in the parse. The setting "colour" passes it and is refused only while
    // the run is set up, as a UsageError, with the same status 2. "-1" reaches the number check
    // because a dash followed by a digit counts as a value, and "nan" is refused although strtod
    // would read it.
    const Case cases[] = {
        {{}, "casmir-dialog: export is required"},
        {{"X"}, "casmir-dialog: export: X not in {"},
        {{"ProjectorOpenDialog", "--pose", "1,2"}, "--pose: needs 6 numbers separated by commas, got 2"},
        {{"ProjectorOpenDialog", "--pose", "0,0,0,0,0,nan"}, "--pose: \"nan\" is not a number"},
        {{"ProjectorOpenDialog", "--language", "9"}, "--language: 9 not in {0,7}"},
        {{"ProjectorOpenDialog", "--devices", ""}, "--devices"},
        {{"ProjectorOpenDialog", "--devices", "0"}, "--devices: \"0\" is no list of addresses 1 to 127"},
        {{"ProjectorOpenDialog", "--devices", "2,128"}, "--devices: \"2,128\" is no list"},
        {{"ProjectorOpenDialog", "--devices", "2,,5"}, "--devices: \"2,,5\" is no list"},
        {{"ProjectorOpenDialog", "--capacity", "4097"}, "--capacity: Value 4097 not in range 0 to 4096"},
        {{"ProjectorOpenDialog", "--device", "intensity", "-1"}, "--device: \"-1\" is no whole number"},
        {{"ProjectorOpenDialog", "--device", "colour", "1"},
         "--device: the projector has no setting colour that takes 1"},
        {{"ProjectorOpenDialog", "--object", "/nonexistent/object.ini"}, "--object: File does not exist"},
        {{"ProjectorOpenDialog", "--device", "intensity", "5", "--device", "x"}, "--device"},
        {{"ProjectorOpenDialog", "--bogus"}, "casmir-dialog: unknown option --bogus"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.exit, 2) << c.said;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
        // The hint is printed for wrong usage only, so it tells these cases from a run that
        // failed.
        EXPECT_NE(run.errors.find("see casmir-dialog --help\n"), std::string::npos) << run.errors;
        EXPECT_TRUE(run.lines.empty()) << c.said;
    }
}

TEST(CasmirDialogTest, TheConfigurationDialogStoresALowerIntensity) {
    const ToolRun run =
        runTool({"ProjectorConfigurationDialog", "--firmware", "212"}, "spin 1007 down\nok\n");
    EXPECT_EQ(run.exit, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_NE(run.lines[0].find(R"({"id":1021,"kind":"static","text":"Version: 2.12")"), std::string::npos)
        << run.lines[0];
    // One step down must show in both places, the text of 1102 and the position of the spin
    // control 1007.
    EXPECT_NE(run.lines[1].find(R"("controls":[{"id":1102,"text":"99"}, {"id":1007,"pos":99}]}])"),
              std::string::npos)
        << run.lines[1];
    EXPECT_NE(run.lines[2].find(R"("op":"WriteMemory")"), std::string::npos) << run.lines[2];
    const std::string end = R"({"event": "end", "result": 1, "parameter": ")";
    ASSERT_EQ(run.lines[3].rfind(end, 0), 0u) << run.lines[3];
    // Each byte is two digits and a blank, except that the last has no blank: 150 * 3 - 1 = 449
    // characters, and 451 with the quote and the brace.
    EXPECT_EQ(run.lines[3].size(),
              end.size() + 150 * 3 - 1 + 2); // 150 bytes in hex, the closing quote and brace
}

// The dialog that OK ends shows as closed.
TEST(CasmirDialogTest, TheOpenDialogWritesTheChosenRecord) {
    const ToolRun run =
        runTool({"ProjectorOpenDialog", "--devices", "2,5", "--capacity", "2", "--device", "ready", "1"},
                "wait 2100\nok\n"); // the script after a setting stays the script
    EXPECT_EQ(run.exit, 0);
    ASSERT_EQ(run.lines.size(), 4u); // step 0, two steps, the end
    // The whole line is compared, so this also shows that ok takes no time on the clock, which
    // stays at 2100, and causes no device transaction.
    EXPECT_EQ(run.lines[2],
              R"({"step": 2, "action": "ok", "t": 2100, "changes": [{"dialog":0,"closed":true,)"
              R"("caption":"Detect projector devices"}], "cursor": [], "device": [], "files": []})");
    // Of the two simulated projectors only the one at address 5 is returned. The bytes repeat the
    // fields before them: 05 is the address, D7 00 is 215 with the low byte first, and the serial
    // follows with two bytes a character.
    EXPECT_NE(run.lines[3].find(
                  R"("result": 1, "records": [{"address": 5, "firmware": 215, "serial": "KS000005", )"
                  R"("bytes": "05 D7 00 4B 00 53 00 30 00 30 00 30 00 30 00 30 00 35 00 00 00 00 00"}], )"),
              std::string::npos)
        << run.lines[3];
}

// --full prints each open dialog's whole state after every step.
TEST(CasmirDialogTest, TheStatusSheetShowsNineChecksumsOnItsSixthPage) {
    // Pages count from 0, so "page 5" is the sixth, "Checksums". With --full the lines carry
    // "dialogs" with the whole state, so the checksum edits can be counted whether or not the last
    // step changed them.
    const ToolRun run =
        runTool({"ProjectorStatusDialog", "--firmware", "213", "--full"}, "page 5\nwait 1000\n");
    EXPECT_EQ(run.exit, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_NE(run.lines[0].find(R"("dialogs": [{"caption":"Projector device status","enabled":true,)"),
              std::string::npos)
        << run.lines[0];
    EXPECT_NE(
        run.lines[0].find(R"("pages":["Common","Remote control","Target tracking","Projection","Mainboard",)"
                          R"("Checksums"],"page":0)"),
        std::string::npos)
        << run.lines[0];
    const std::string& shown = run.lines[2];
    EXPECT_NE(shown.find(R"("page":5)"), std::string::npos) << shown;
    EXPECT_NE(shown.find(R"({"id":1,"kind":"button","text":"OK")"), std::string::npos)
        << shown; // the frame's
    EXPECT_NE(shown.find(R"("cursor": [])"), std::string::npos) << shown;
    // Matches the edits 1101 to 1109 only when each holds exactly eight upper-case hex digits, so
    // an edit still empty lowers the count below 9.
    const std::regex checksum(R"(\{"id":11(0[1-9]),"kind":"edit","text":"[0-9A-F]{8}")");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(shown.begin(), shown.end(), checksum), std::sregex_iterator()), 9)
        << shown;
    // The sheet has six pages, so 9 is out of range and the step reports an error. at() throws if
    // the run printed too few lines, where [] would read past the end.
    EXPECT_NE(runTool({"ProjectorStatusDialog"}, "page 9\n")
                  .lines.at(1)
                  .find(R"("error": "page 9 cannot be shown")"),
              std::string::npos);
}

TEST(CasmirDialogTest, BitmapStaticsAreWrittenAsFiles) {
    TempFolder folder;
    const ToolRun run = runTool({"ProjectorPropertiesDialog", "--bitmaps", folder.path("")}, "page 1\n");
    EXPECT_EQ(run.exit, 0);
    ASSERT_EQ(run.lines.size(), 3u);
    // Built from the same folder text that was passed to --bitmaps, because the path in the JSON
    // line is compared character by character.
    const std::string file = folder.path("") + "/Linearization table-1023.bmp";
    EXPECT_NE(run.lines[1].find(R"("width":)"), std::string::npos) << run.lines[1];
    EXPECT_NE(run.lines[1].find(R"("file":")" + file + "\""), std::string::npos) << run.lines[1];
    std::ifstream bmp(file, std::ios::binary);
    char magic[2] = {};
    bmp.read(magic, 2);
    // The two bytes have no terminating zero, so the length is given to the string explicitly.
    EXPECT_EQ(std::string(magic, 2), "BM");
}

} // namespace

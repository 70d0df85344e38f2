/*
 * Runs the built lusko-sim program as a separate process and checks its exit code and the JSON
 * Lines it prints. Each test passes options and script lines to runTool, then picks out lines by a
 * piece of their text with Count and LinesWith. The expected texts are exact, down to key order,
 * spacing and the digits of doubles, so a change to the JSON output shows up here. Script lengths
 * are in millimetres while the host's frames carry inches, which explains numbers such as 254
 * going in and 10.0 coming out. The program and the source tree are found through the macros
 * LUSKO_SIM_PROGRAM and TVX_SOURCE_ROOT.
 */
#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using tvx::test::CommandRun;

// Runs lusko-sim with the script lines on its standard input. The bound only turns a run that never
// ends into a failure (exit code 124).
CommandRun runTool(const std::string& arguments, const std::vector<std::string>& script) {
    std::string input;
    for (const std::string& line : script) {
        input += line + "\n";
    }
    // The last argument "-" names standard input as the script, so the tests need no script file
    // of their own. The arguments are put into the command as they are, which is why a value with
    // spaces needs its own quotes.
    return tvx::test::RunCommand(std::string("timeout 300 ") + LUSKO_SIM_PROGRAM + " " + arguments + " -",
                                 {.input = input});
}

// The demo: the program logs on, measures, scans, steps its names and saves them at the end.
TEST(LuskoSim, DemoRunsTheProgramToItsEnd) {
    const std::string demo = std::string(TVX_SOURCE_ROOT "/samples/lusko/demo.script");
    std::vector<std::string> script;
    std::ifstream in(demo);
    for (std::string line; std::getline(in, line);) {
        script.push_back(line);
    }
    const CommandRun run = runTool("--collection Coll:Main,Wing", script);
    EXPECT_EQ(run.exit, 0);
    // The next two checks index from the end; with fewer than two lines size() - 2 would wrap
    // around, so the test has to stop here.
    ASSERT_GE(run.textLines.size(), 2u);
    EXPECT_EQ(run.textLines[run.textLines.size() - 2], R"({"event":"exit"})");
    EXPECT_EQ(run.textLines.back(), R"({"event":"end","ok":true,"failedStep":null})");
    EXPECT_EQ(run.Count(R"("dir":"recv","req":0,"class":"OVIPLogon")"), 1);
    EXPECT_EQ(run.Count(R"("dir":"recv","req":0,"class":"OVIPSocketReady")"), 1);
    EXPECT_EQ(run.Count(R"("dir":"recv","req":0,"class":"OVIPInterfaceReady")"), 2);
    const auto frames = run.LinesWith(R"("class":"OVIPGeomFrame")");
    ASSERT_EQ(frames.size(), 2u);
    // Each row of the matrix ends with its share of the position, so the fourth number is the x
    // offset: 10.0 inches, or 254 mm.
    EXPECT_NE(frames[0].find(R"({"Transform":[1.0,0.0,0.0,10.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,)"),
              std::string::npos);
    // A turned position: 0.7071067811865475 is the cosine of 45 degrees, and 3.937007874015748 is
    // 100 mm / 25.4.
    EXPECT_NE(frames[1].find(R"(0.7071067811865475,3.937007874015748,0.0,1.0,0.0,0.0,)"), std::string::npos);
    const auto measurements = run.LinesWith(R"("class":"OVIPMeasurement")");
    ASSERT_EQ(measurements.size(), 2u);
    // The target's name moves on after a measurement: the first carries P1, the second P2.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(measurements[i].find(R"("Observed Reference Target Count: 9\u000a"]},{"CString":""},)"
                                       R"({"CString":"Main"},{"CString":"P)" +
                                       std::to_string(i + 1) + R"("})"),
                  std::string::npos)
            << measurements[i];
    }
    // The positions are in inches too, first 10 along x, then 10 along y.
    EXPECT_NE(measurements[0].find(R"({"Vector":[10.0,0.0,0.0]})"), std::string::npos);
    EXPECT_NE(measurements[1].find(R"({"Vector":[0.0,10.0,0.0]})"), std::string::npos);
    EXPECT_EQ(run.Count(R"("class":"OVIPRemoveLastMeasurement")"), 1);
    const auto imports = run.LinesWith(R"("class":"OVIPImportFile")");
    // Two scans give two files: the path steps from MetraMesh.stl to MetraMesh1.stl, so the second
    // does not replace the first. The int is 2 in this run without --length-unit and 4 in the next
    // test with --length-unit 3.
    ASSERT_EQ(imports.size(), 2u);
    EXPECT_NE(imports[0].find(R"("fields":[{"CString":"c:\\Orvalis Data\\STL\\MetraMesh.stl"},)"
                              R"({"int":2},{"BYTE":0},{"BYTE":1}])"),
              std::string::npos)
        << imports[0];
    EXPECT_NE(imports[1].find(R"("fields":[{"CString":"c:\\Orvalis Data\\STL\\MetraMesh1.stl"},)"
                              R"({"int":2},{"BYTE":0},{"BYTE":1}])"),
              std::string::npos)
        << imports[1];
    const auto clouds = run.LinesWith(R"("class":"OVIPCloud")");
    // A cloud goes out in frames of at most 10,000 points: 10,000 + 10,000 + 5,000 make up 25,000.
    // All three carry the same cloud name, as the name does not step between the parts of one
    // scan.
    ASSERT_EQ(clouds.size(), 3u);
    EXPECT_NE(clouds[2].find(R"("collection":"Coll","cloud":"MetraCloud","count":5000)"), std::string::npos);
    EXPECT_NE(clouds[0].find(R"("collection":"Coll","cloud":"MetraCloud","count":10000)"), std::string::npos);
    EXPECT_NE(clouds[1].find(R"("collection":"Coll","cloud":"MetraCloud","count":10000)"), std::string::npos);
    EXPECT_EQ(run.Count(R"("text":"There is already scan data in the project.)"), 1);
    EXPECT_EQ(run.Count(R"({"event":"completed","req":3,"code":3})"), 1);
    // The saved names are those reached by the end, not the starting ones: Wing for Main, P10 for
    // P1, MetraCloud1 for MetraCloud and MetraMesh1 for MetraMesh.
    EXPECT_EQ(run.Count(R"({"event":"settings","collection":"Coll","group":"Wing","target":"P10",)"
                        R"("cloud":"MetraCloud1","stl":"c:\\Orvalis Data\\STL\\MetraMesh1.stl",)"
                        R"("sendCloud":false,"sendStl":true})"),
              1);
}

// The probe, a measurement, its removal and a scan of 25,000 vertices; the script ends without
// `close`, and the run ends all the same: the main dialog gets Escape and the names are saved.
TEST(LuskoSim, ProbeMeasurementAndScanThenTheScriptEnds) {
    // The single quotes keep the space and the backslash of the STL path within one argument.
    const CommandRun run =
        runTool(R"(--probe HP-6:6 --names 'Coll,Main,P1,MetraCloud,c:\Orvalis Data\STL\MetraMesh' )"
                "--length-unit 3",
                {"move 254 0 0 0 0 1", "referencing 2 12 9", "measure 254 0 0 0 0 1", "button cancel",
                 "scan grid 25000"});
    EXPECT_EQ(run.exit, 0);
    ASSERT_GE(run.textLines.size(), 2u);
    EXPECT_EQ(run.textLines[run.textLines.size() - 2], R"({"event":"exit"})");
    EXPECT_EQ(run.textLines.back(), R"({"event":"end","ok":true,"failedStep":null})");
    const auto frames = run.LinesWith(R"("class":"OVIPGeomFrame")");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NE(
        frames[0].find(R"({"Transform":[1.0,0.0,0.0,10.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0]})"),
        std::string::npos)
        << frames[0];
    // Both doubles are 3 mm in inches, 3 / 25.4, which is half of the 6 mm diameter given with
    // --probe.
    EXPECT_NE(frames[0].find(R"({"double":0.11811023622047245},{"double":0.11811023622047245})"),
              std::string::npos);
    const auto measurements = run.LinesWith(R"("class":"OVIPMeasurement")");
    ASSERT_EQ(measurements.size(), 1u);
    EXPECT_NE(measurements[0].find(R"({"CString":"P1"})"), std::string::npos);
    // Shows the step "referencing 2 12 9" in the measurement: its 12 and 9 come back as the two
    // target counts, and the mode reads Dynamic.
    EXPECT_NE(measurements[0].find(R"("Measure Mode: Dynamic","Reference Target Count: 12",)"
                                   R"("Observed Reference Target Count: 9\u000a"])"),
              std::string::npos);
    EXPECT_NE(measurements[0].find(R"({"Vector":[10.0,0.0,0.0]})"), std::string::npos);
    EXPECT_EQ(run.Count(R"("class":"OVIPRemoveLastMeasurement")"), 1);
    // 25,000 vertices in a grid of 1000 by 25 have 999 * 24 = 23,976 cells; two triangles each
    // make 47,952.
    EXPECT_EQ(run.Count(R"({"event":"stl","path":"c:\\Orvalis Data\\STL\\MetraMesh.stl","triangles":47952,)"),
              1);
    const auto imports = run.LinesWith(R"("class":"OVIPImportFile")");
    // One scan, one import, with the unstepped path. The int 4 goes with --length-unit 3 above;
    // the demo, without that option, has 2.
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_NE(imports[0].find(
                  R"([{"CString":"c:\\Orvalis Data\\STL\\MetraMesh.stl"},{"int":4},{"BYTE":0},{"BYTE":1}])"),
              std::string::npos)
        << imports[0];
    const auto clouds = run.LinesWith(R"("class":"OVIPCloud")");
    // The 25,000 vertices come as two full frames of 10,000 points and a last one of 5,000.
    ASSERT_EQ(clouds.size(), 3u);
    EXPECT_NE(clouds[0].find(R"("count":10000,"first":[0.0,0.0,0.11811023622047245])"), std::string::npos)
        << clouds[0];
    EXPECT_NE(clouds[1].find(R"("count":10000)"), std::string::npos);
    EXPECT_NE(clouds[2].find(R"("count":5000)"), std::string::npos);
}

// Whatever dialog is open when the script runs out, the run ends: the main dialog after scanner
// steps or none, the logon dialog (cancelled: the program ends without its main dialog).
TEST(LuskoSim, AScriptWithoutCloseEnds) {
    struct Case {
        const char* arguments;
        std::vector<std::string> script;
        bool saved; // the main dialog ran and its settings were saved
    };
    // The empty scripts cover input that ends before any step. The pool case leaves scanner events
    // on several threads shortly before the end, and the last case changes a choice in the logon
    // dialog without confirming it.
    const Case cases[] = {
        {"", {}, true},
        {"--dispatch pool:4", {"move 254 0 0 0 0 1", "burst scan 3", "move 1 0 0 0 0 1"}, true},
        {"--logon-dialog", {}, false},
        {"--logon-dialog", {"select 1001 1"}, false},
    };
    for (const Case& c : cases) {
        // Two cases share the argument --logon-dialog, so the number of script lines is added to
        // tell them apart in a failure message.
        SCOPED_TRACE(c.arguments + std::to_string(c.script.size()));
        const CommandRun run = runTool(c.arguments, c.script);
        EXPECT_EQ(run.exit, 0);
        ASSERT_GE(run.textLines.size(), 2u);
        EXPECT_EQ(run.textLines[run.textLines.size() - 2], R"({"event":"exit"})");
        EXPECT_EQ(run.textLines.back(), R"({"event":"end","ok":true,"failedStep":null})");
        // OVIPInterfaceReady appears twice in a run that reached the main dialog and not at all
        // when the logon was cancelled, so the count tells which way the program went.
        EXPECT_EQ(run.Count(R"("class":"OVIPInterfaceReady")"), c.saved ? 2 : 0);
    }
}

// A lost host link ends the program at once (its settings saved): a later dialog step finds it
// ended.
TEST(LuskoSim, ALostHostLinkEndsTheProgram) {
    const CommandRun run = runTool("", {"host close", "settings", "click 1009"});
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.Count(R"({"event":"error","line":3,"error":"click: the program has ended"})"), 1);
    // The names are the untouched defaults: no collection, group Main and target P1.
    EXPECT_EQ(run.Count(R"({"event":"settings","collection":"","group":"Main","target":"P1",)"), 1);
    ASSERT_FALSE(run.textLines.empty());
    EXPECT_EQ(run.textLines.back(), R"({"event":"end","ok":false,"failedStep":3})");
}

// Keeps the two kinds of failure apart: a wrong option or a script line that cannot be read gives
// exit code 2, a well-formed step that does not hold gives 1.
TEST(LuskoSim, UsageBadLinesAndFailedSteps) {
    // One text for each refusal: an unknown mode, one thread over the limit of 64, a diameter that
    // is no number, a value outside 0 and 1, one comma where four are needed, and an unknown
    // option.
    for (const char* arguments : {"--dispatch sideways", "--dispatch pool:65", "--probe HP-6:nan",
                                  "--cloud 2", "--names a,b", "--bogus"}) {
        EXPECT_EQ(runTool(arguments, {}).exit, 2) << arguments;
    }
    // An unknown step is as bad a line as a known one without its argument.
    EXPECT_EQ(runTool("", {"jump"}).exit, 2);
    EXPECT_EQ(runTool("", {"click"}).exit, 2);
    EXPECT_EQ(runTool("", {"probe"}).exit, 2);
    // The drop itself holds and the program reports it in a message box; the move after it has no
    // connected scanner and fails. Steps count from 1, so failedStep is 2.
    const CommandRun dropped = runTool("--dispatch pool:4", {"drop", "move 1 0 0 0 0 1"});
    EXPECT_EQ(dropped.exit, 1);
    EXPECT_EQ(dropped.Count(R"("text":"CTrack Controller Disconnected!")"), 1);
    ASSERT_FALSE(dropped.textLines.empty());
    EXPECT_EQ(dropped.textLines.back(), R"({"event":"end","ok":false,"failedStep":2})");
}

// Host steps reach the instrument; an STL file becomes the scan; `state` shows the main dialog with
// the signed-on instrument and no probe.
TEST(LuskoSim, HostStepsStlScansAndTheDialogState) {
    const std::string stl = std::string(TVX_SOURCE_ROOT "/sim/vxscanner/fuzz/corpus/one-triangle.stl");
    const CommandRun run = runTool("--stl 0 --probe none --dispatch per-raise",
                                   {"host signon 7 Coll 0 48 Lusko", "scan stl " + stl, "state"});
    EXPECT_EQ(run.exit, 0);
    const auto clouds = run.LinesWith(R"("class":"OVIPCloud")");
    // One triangle gives a single frame with its 3 points.
    ASSERT_EQ(clouds.size(), 1u);
    EXPECT_NE(clouds[0].find(R"("count":3,"first":[0.0,0.0,0.11811023622047245])"), std::string::npos)
        << clouds[0];
    // With --stl 0 no file may be announced to the host, though the scan itself came from an STL
    // file.
    EXPECT_EQ(run.Count(R"("class":"OVIPImportFile")"), 0);
    const auto state = run.LinesWith(R"({"event":"dialogs")");
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(run.Count(R"({"event":"dialogs","dialogs":[{"caption":"Creaform VXelements",)"), 1);
    // The controls show the run's options: 1000 holds the name from the sign-on, 1006 the missing
    // probe, and 1017 keeps its path although it is disabled in this run with --stl 0.
    for (const char* control :
         {R"({"id":1000,"kind":"static","text":"Lusko",)",
          R"({"id":1006,"kind":"static","text":"No Probe Connected",)",
          R"({"id":1001,"kind":"combo","text":"Main",)", R"({"id":1016,"kind":"checkbox","text":"STL File",)",
          R"({"id":1017,"kind":"edit","text":"c:\\Orvalis Data\\STL\\MetraMesh","enabled":false,)"}) {
        EXPECT_NE(state[0].find(control), std::string::npos) << control;
    }
}

// After each step the dialogs' changes: the control the host's sign-on named, the main dialog that
// closed; with --full every step shows the open dialogs whole instead.
TEST(LuskoSim, EachStepPrintsWhatItChangedInTheDialogs) {
    const std::vector<std::string> script = {"host signon 7 Coll 0 0 Lusko", "close"};
    const CommandRun run = runTool("", script);
    EXPECT_EQ(run.exit, 0);
    const auto changes = run.LinesWith(R"({"event":"changes")");
    // Two steps give three events, because the first one, with an empty action, reports the main
    // dialog opening before any step has run.
    ASSERT_EQ(changes.size(), 3u);
    // rfind from position 0 compares the beginning only, leaving the list of controls after the
    // caption unchecked.
    EXPECT_EQ(changes[0].rfind(R"({"event":"changes","action":"","dialogs":[{"dialog":0,"opened":true,)"
                               R"("caption":"Creaform VXelements",)",
                               0),
              0u)
        << changes[0];
    // Compared whole, to prove that the sign-on reported nothing but the one control it changed.
    EXPECT_EQ(changes[1],
              R"({"event":"changes","action":"host signon 7 Coll 0 0 Lusko","dialogs":[{"dialog":0,)"
              R"("caption":"Creaform VXelements","controls":[{"id":1000,"text":"Lusko"}]}]})");
    EXPECT_EQ(changes[2], R"({"event":"changes","action":"close","dialogs":[{"dialog":0,"closed":true,)"
                          R"("caption":"Creaform VXelements"}]})");

    const CommandRun full = runTool("--full", script);
    EXPECT_EQ(full.exit, 0);
    // --full replaces the change events altogether. The main dialog is printed twice, at the start
    // and after the sign-on, and the list is empty after the close.
    EXPECT_EQ(full.Count(R"({"event":"changes")"), 0);
    EXPECT_EQ(full.Count(R"({"event":"dialogs","dialogs":[{"caption":"Creaform VXelements",)"), 2);
    EXPECT_EQ(full.Count(R"({"event":"dialogs","dialogs":[]})"), 1);
}

// Without a host on the command line the logon dialog chooses; `state` shows it, then the main
// dialog once an instrument is taken.
TEST(LuskoSim, LogonDialogThenTheMainDialog) {
    // The same step, state, is asked on both sides of "ok", so its two answers show the logon
    // dialog giving way to the main dialog.
    const CommandRun run = runTool("--logon-dialog", {"state", "select 1001 1", "ok", "state", "close"});
    EXPECT_EQ(run.exit, 0);
    const auto states = run.LinesWith(R"({"event":"dialogs")");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_NE(states[0].find(R"({"event":"dialogs","dialogs":[{"caption":"Creaform Connection",)"),
              std::string::npos)
        << states[0];
    EXPECT_NE(states[1].find(R"({"event":"dialogs","dialogs":[{"caption":"Creaform VXelements",)"),
              std::string::npos)
        << states[1];
    EXPECT_EQ(run.Count(R"("class":"OVIPLogon")"), 1);
    EXPECT_EQ(run.Count(R"("class":"OVIPInterfaceReady")"), 2);
}

} // namespace

/*
 * Runs the tool inside the test process, one script at a time, and checks the JSON Lines it
 * prints, its exit code and the files it leaves. A fixture gives each test a fresh folder; its
 * run() writes the script, calls the tool through runTool with a temporary file as output, and
 * returns the printed text, leaving the exit code in m_code. A derived fixture adds a scene file
 * and reads back the target file that steering writes. Expectations are largely pieces of text
 * sought in the output, so the order of events is checked just where positions are compared. Runs
 * within one test share a root folder, so files of one are there for the next unless removed.
 */
#include "tools/hulva-run/HulvaRun.h"

#include "platform/com/ComRuntime.h"
#include "sim/laserguide/LaserGuideSim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// hulva-run on its command line, printing to `out`.
int runTool(std::vector<std::string> arguments, std::FILE* out) {
    // The program name has to go in before the pointers are taken, because inserting moves the
    // strings. The vector is a by-value parameter, so the pointers in argv stay valid until Main
    // returns.
    arguments.insert(arguments.begin(), "hulva-run");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    return HulvaRun::Main(static_cast<int>(argv.size()), argv.data(), out);
}

// Gives each test its own empty folder and removes it afterwards. The folder name holds the
// process id, so test processes running side by side do not share files; SetUp still clears the
// folder first, as an id can come round again after a run that did not reach TearDown.
class HulvaRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = std::filesystem::temp_directory_path() / ("hulva-run-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // The lines printed for the script, and the exit code.
    std::string run(const std::string& script, const std::vector<std::string>& extra = {}) {
        const std::filesystem::path file = m_root / "script.txt";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the tool opens it.
        std::ofstream(file) << script;
        // The fixed local time makes printed times comparable, such as "Mon May  6 07:08:09 2024"
        // in the alignment report. Extra options go in after these and before the script path,
        // which is the last argument.
        std::vector<std::string> arguments{"--root", (m_root / "R").string(), "--local-time",
                                           "2024-05-06T07:08:09"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(file.string());
        std::FILE* out = std::tmpfile();
        m_code = runTool(arguments, out);
        // The tool leaves the stream at the end of what it wrote. Rewinding goes back to the first
        // byte and is also the repositioning that C requires between writing to a stream and
        // reading from it.
        std::rewind(out);
        std::string text;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) {
            text.append(buffer, n);
        }
        std::fclose(out);
        return text;
    }

    std::filesystem::path m_root;
    // Set by run(). It starts at -1, which is none of the codes expected here: 0 for a completed
    // run, 1 for a failed step or an unreadable file, 2 for wrong usage.
    int m_code = -1;
};

bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

TEST_F(HulvaRunTest, ConnectProjectAndDump) {
    const std::string out = run("type 1038 10.0.0.7\nclick 1039\nstate\n"
                                "host project Wing 0,0,0/10,0,0/10,5,0\n"
                                "dump C:\\Orvalis Data\\Wing.txt\nstate\n");
    EXPECT_EQ(m_code, 0) << out;
    // The log's folder is there: logging starts.
    EXPECT_TRUE(has(
        out,
        R"("method":"EnableLogging","args":[1,"C:\\Orvalis Data\\AGprojector\\HulvaLog.txt"],"result":0)"))
        << out;
    EXPECT_FALSE(has(out, "Cannot open log file")) << out;
    EXPECT_TRUE(has(out, R"("method":"SetIPAddress","args":[1,"10.0.0.7"],"result":0)")) << out;
    EXPECT_TRUE(has(out, R"("method":"GoOnline","args":[1],"result":0)")) << out;
    EXPECT_TRUE(has(out, R"("method":"GetFocusRange","args":[1,0],"result":0)")) << out;
    EXPECT_TRUE(has(out, R"("focus":15)")) << out;
    // The three points of the ply become GOTO lines with six decimals: the first is reached with
    // the pen up, and PENDOWN comes before the other two.
    EXPECT_TRUE(has(
        out,
        R"("text":"PENUP\u000d\u000aGOTO  0.000000  0.000000  0.000000\u000d\u000aPENDOWN\u000d\u000aGOTO  10.000000  0.000000  0.000000\u000d\u000aGOTO  10.000000  5.000000  0.000000\u000d\u000a")"))
        << out;
    EXPECT_TRUE(has(out, R"("partName":"C:\\Orvalis Data\\Wing.txt")")) << out;
    EXPECT_TRUE(has(
        out, R"({"event":"projection","state":"projected","file":"C:\\Orvalis Data\\Wing.txt","plies":1)"))
        << out;
    EXPECT_TRUE(has(out, R"("event":"exit","code":0,"settingsHex":")")) << out;
}

TEST_F(HulvaRunTest, ConnectStopsFocusIsCheckedAndComErrorsAreShown) {
    const std::string out =
        run("sim fault SetIPAddress result=3 once\ntype 1038 10.0.0.7\nclick 1039\nclick 1039\n"
            "type 1047 65546\nclick 1048\nsim dead\nclick 1004\nclick 1006\nstate\n");
    EXPECT_EQ(m_code, 0) << out;
    // Connect is clicked twice, but the fault holds for one call: the first click stops at
    // SetIPAddress with result 3 and the second goes through, which leaves one GoOnline in the
    // output.
    std::size_t online = 0;
    for (std::size_t at = out.find("\"GoOnline\""); at != std::string::npos;
         at = out.find("\"GoOnline\"", at + 1)) {
        ++online;
    }
    EXPECT_EQ(online, 1u) << out; // the first connect stopped at the refused address
    EXPECT_TRUE(has(out, R"("text":"Invalid IP address")")) << out;
    // 65546 is 65536 + 10, so a distance cut to 16 bits would read as 10 and pass the limit of 50.
    // The box must appear and no SendFocusCommand may follow.
    EXPECT_TRUE(has(
        out,
        R"("event":"msgbox","caption":"Invalid Distance","text":"Maximum Distance is 50 ft.","flags":"0x50010")"))
        << out;
    EXPECT_FALSE(has(out, R"("method":"SendFocusCommand")")) << out;
    EXPECT_TRUE(has(out, R"({"event":"status","text":"COM error 0x80010108"})")) << out;
    // The clicks made after `sim dead` fail with the COM error, and the state printed last still
    // has the focus of 15 from the connection and no cross shown.
    EXPECT_TRUE(has(out, R"("crossShown":0,"focus":15)")) << out;
}

TEST_F(HulvaRunTest, HeldKeyActsOnceWhenReleasedAndPatternsAreDrawn) {
    const std::filesystem::path svg = m_root / "svg";
    const std::string out = run("type 1038 10.0.0.7\nclick 1039\nkey down 0x76\nkey down 0x76\nkey up 0x76\n"
                                "key down VK_ESCAPE\nhost project - 0,0,0/1,1,0\nstate\n",
                                {"--svg", svg.string()});
    EXPECT_EQ(m_code, 0) << out;
    // Two key-down lines stand for a key held until it repeats, and the one key-up gives the
    // single StopProjection. The later Escape is pressed but not released, and it adds no second
    // call.
    std::size_t stops = 0;
    for (std::size_t at = out.find("\"StopProjection\""); at != std::string::npos;
         at = out.find("\"StopProjection\"", at + 1)) {
        ++stops;
    }
    EXPECT_EQ(stops, 1u) << out;
    const std::filesystem::path picture = svg / "pattern-1.svg";
    EXPECT_TRUE(std::filesystem::exists(picture)) << out;
    // The host projected with "-" in place of a part name, and the part is then shown under this
    // file name.
    EXPECT_TRUE(has(out, R"("partName":"C:\\Orvalis Data\\PartFromOV.txt")")) << out;
    EXPECT_TRUE(has(out, "\"svg\":\"" + picture.string() + "\"")) << out;
}

TEST_F(HulvaRunTest, FilterDialogAndPartMode) {
    // Click 1045 opens the filter dialog, and the lines up to `ok` act inside it; the second
    // opening is ended by `close` instead. The two `state` lines print the result of each, so a
    // filter taken over by mistake on closing would show in the second caption.
    const std::string out =
        run("click 1045\nclick 1010\ntype 1021 15\nkey down VK_ESCAPE\nkey up VK_ESCAPE\nok\n"
            "click 1041\nstate\nclick 1045\nclick 1026\ntype 1028 1\nclose\nstate\n");
    EXPECT_EQ(m_code, 0) << out;
    // Escape did not close the filter dialog: OK was still there to take the angle.
    EXPECT_TRUE(has(
        out,
        R"("newPart":0,"address":"0.0.0.0","crossShown":0,"focus":0,"filterCaption":"Filter: Min Angle 15.0 deg."})"))
        << out;
    EXPECT_FALSE(has(out, "Filter: 1 Pts.")) << out; // closing the window cancels
}

TEST_F(HulvaRunTest, ComponentIsReleasedAndComStaysInitialised) {
    // The count belongs to the whole process, and other tests may have raised it already, so it is
    // compared with its value here and not with zero.
    const int before = tvx::com::InitializeCount();
    run("", {"--start", "cancel"});
    EXPECT_EQ(tvx::com::InitializeCount(), before); // a refused logon ends before COM
    const std::string out = run("");
    EXPECT_TRUE(has(out, R"("event":"exit","code":0,"settingsHex":")")) << out;
    EXPECT_EQ(tvx::com::InitializeCount(), before + 1);
    // Although COM stays initialised after the run, no reference to a component object may be
    // left.
    EXPECT_EQ(tvx::sim::laserguide::LaserGuideSim::Instance().ObjectReferences(), 0u);
}

TEST_F(HulvaRunTest, CreationFailuresShowTheBoxAndWriteNoSettings) {
    // This is where the settings lie under the run's root. The file is filled with known bytes
    // beforehand, so any write by a run shows as a change; the four runs share the root, and the
    // check is made after each of them.
    const std::filesystem::path settings = m_root / "R" / "settings" / "OV_AG_Settings.bin";
    std::filesystem::create_directories(settings.parent_path());
    std::ofstream(settings, std::ios::binary) << "old bytes";
    for (const char* start : {"unregistered", "olerun", "nointerface", "nullinterface"}) {
        SCOPED_TRACE(start);
        const std::string out = run("state\n", {"--start", start});
        std::ifstream in(settings, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str(), "old bytes");
        EXPECT_TRUE(has(
            out,
            R"("event":"msgbox","caption":"Register LaserGuide.dll","text":"Error: Could not create Laser Guide Instance.)"))
            << out;
        EXPECT_TRUE(has(out, R"("flags":"0x50010")")) << out;
        // The closing brace straight after the code is part of the check: a normal exit line goes
        // on with settingsHex, and this one must not.
        EXPECT_TRUE(has(out, R"({"event":"exit","code":0})")) << out;
        EXPECT_FALSE(has(out, R"("event":"call")")) << out;
    }
}

TEST_F(HulvaRunTest, RefusedLogonEndsBeforeTheComponent) {
    const std::string out = run("state\n", {"--start", "cancel"});
    EXPECT_TRUE(has(out, "Could not connect to Orvalis.  Try Again?")) << out;
    // Without this box the run is known to have ended at the logon, since a component that cannot
    // be created would have shown it.
    EXPECT_FALSE(has(out, "Register LaserGuide.dll")) << out;
    EXPECT_TRUE(has(out, R"({"event":"exit","code":0})")) << out;
}

TEST_F(HulvaRunTest, HostAlignmentCommandsAndCalibrations) {
    // Two separate refusals are provoked: the file name ends in .TXT where lower-case .txt is
    // demanded, and CAL1 has three points where four are the minimum. With neither a target file
    // nor a usable set, Auto Align must not reach the component.
    const std::string out = run("type 1038 10.0.0.7\nclick 1039\n"
                                "host command Set Auto Align File C:\\Jobs\\wing.TXT\n"
                                "host command Auto Align\n"
                                "host cal CAL1 T1,0,0,0 T2,1,0,0 T3,0,1,0\n"
                                "host measgroup G T1,0,0,0\nstate\n");
    EXPECT_EQ(m_code, 0) << out;
    EXPECT_TRUE(has(out, "Must have at least 4 points in Cal Set CAL1")) << out;
    // The message holds the path directly followed by the text, with nothing between them, so the
    // two are sought as one piece.
    EXPECT_TRUE(has(out, R"(C:\\Jobs\\wing.TXTTarget File must be '*.txt')")) << out;
    EXPECT_FALSE(has(out, R"("method":"RunAutoAlign")")) << out;
}

TEST_F(HulvaRunTest, PingIsToldNeverRun) {
    const std::string out = run("type 1038 10.0.0.7\nclick 1046\n");
    EXPECT_EQ(m_code, 0) << out;
    EXPECT_TRUE(has(out, R"({"event":"ping","argv":["ping","-c","4","10.0.0.7"],"ran":false})")) << out;
}

// Six targets 4 m in front of a projector turned 30 degrees about its beam axis.
constexpr char kWingScene[] = "[projector]\n"
                              "rotation=0.8660254037844386 -0.5 0 0.5 0.8660254037844386 0 0 0 1\n"
                              "translation=100 -50 4000\n"
                              "[targets]\n"
                              "T1=-1000 -600 0\nT2=0 -700 50\nT3=1000 -600 0\n"
                              "T4=1000 600 20\nT5=0 700 -30\nT6=-1000 600 10\n";
// The same six points as in the scene, in the same order, so the n-th point steered to is the
// target Tn and the coordinates in the written file can be compared with it.
constexpr char kWingCal[] = "host cal CAL1 T1,-1000,-600,0 T2,0,-700,50 T3,1000,-600,0 T4,1000,600,20 "
                            "T5,0,700,-30 T6,-1000,600,10\n";
// Connects and names the target file. The tests add the `steer` line after this and before the
// `host cal` line, because the plan has to be armed when the calibration opens the dialog.
constexpr char kWingStart[] = "type 1038 10.0.0.7\nclick 1039\n"
                              "host command Set Auto Align File C:\\Jobs\\wing.txt\n";

// The search resumes one character after each match, so overlapping matches would count
// separately: "aa" occurs twice in "aaa".
std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++n;
    }
    return n;
}

// Gives the first occurrence. A missing piece is recorded as a failure but does not end the test;
// npos then comes back, the largest value there is, so later comparisons against it say nothing.
std::size_t position(const std::string& text, const std::string& piece) {
    const std::size_t at = text.find(piece);
    EXPECT_NE(at, std::string::npos) << piece;
    return at;
}

class HulvaSteerRunTest : public HulvaRunTest {
protected:
    std::string steer(const std::string& script) {
        const std::filesystem::path scene = m_root / "wing.ini";
        std::ofstream(scene) << kWingScene;
        return run(script, {"--scene", scene.string()});
    }
    // The folder R/C under the test's root stands for drive C:. Binary mode keeps the "\r\n" line
    // ends for counting, and a file that is not there reads as an empty string.
    std::string wing() {
        std::ifstream in(m_root / "R/C/Jobs/wing.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(HulvaSteerRunTest, SixTargetsSteeredAlignedAndAnswered) {
    const std::string out =
        steer(std::string(kWingStart) + "steer auto\n" + kWingCal + "host command Auto Align\n");
    EXPECT_EQ(m_code, 0) << out;
    EXPECT_EQ(count(out, R"("method":"ScanTarget")"), 6u) << out;
    EXPECT_EQ(count(out, R"(,0,0,30],"result":0,)"), 6u) << out;
    const std::string text = wing();
    // The finished file has 192 rows: 6 for the targets and 186 rows of zeros that fill it up.
    EXPECT_EQ(count(text, "\r\n"), 192u);
    EXPECT_EQ(count(text, "0 0.0 0.0 0.0 0.0 0.0\r\n"), 186u);
    // A row holds the target number, the two beam angles in degrees and the point. For T1 the
    // scene's rotation and translation give (-466.025, -1069.615, 4000); atan(-466.025 / 4000) is
    // -6.645 and atan(-1069.615 / 4000) is -14.971.
    EXPECT_EQ(text.rfind("1 -6.645363 -14.970841 -1000.000000 -600.000000 0.000000\r\n2 ", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n6 -14.887282 -0.434136 -1000.000000 600.000000 10.000000\r\n0 0.0"),
              std::string::npos)
        << text;

    // The line for the opening ends right after the caption, while the one for the end goes on
    // with the result, so neither piece can match the other line. Result 1 is IDOK.
    const std::size_t opened = position(
        out,
        R"({"event":"dialog","template":129,"caption":"Steer Beam for Target File: C:\\Jobs\\wing.txt"})");
    const std::size_t ended = position(
        out,
        R"({"event":"dialog","template":129,"caption":"Steer Beam for Target File: C:\\Jobs\\wing.txt","result":1})");
    const std::size_t file =
        position(out, R"({"event":"file","path":"C:\\Jobs\\wing.txt","text":"1 -6.645363)");
    const std::size_t aligned =
        position(out, R"("method":"RunAutoAlign","args":[1,"C:\\Jobs\\wing.txt","",1,0],"result":0)");
    const std::size_t results = position(
        out,
        R"j({"event":"host","packet":"OVIPInstReportItem","title":"Alignment Results (Mon May  6 07:08:09 2024)","subtitle":"","lines":["Targets: 6","RMS: 0.0000","Max: 0.0000"]})j");
    // The rotation is the scene's transposed, the translation -R^T t (to the nine decimals the
    // component writes).
    const std::size_t pose = position(
        out,
        R"({"event":"host","packet":"OVIPNetworkElementList","name":"","rotation":[[0.86602540400000005, 0.5, 0], [-0.5, 0.86602540400000005, 0], [0, 0, 1]],"translation":[-61.602540400000009, 93.301270200000005, -4000]})");
    const std::size_t completed =
        position(out, R"({"event":"host","packet":"OVIPProcessCompleted","code":2})");
    // The file must be complete before the component aligns on it, and the host gets the results
    // and the pose before it is told that the process is completed. Each position is that of a
    // first occurrence, so the chain follows the alignment started by the calibration.
    EXPECT_LT(opened, ended);
    EXPECT_LT(ended, file);
    EXPECT_LT(file, aligned);
    EXPECT_LT(aligned, results);
    EXPECT_LT(results, pose);
    EXPECT_LT(pose, completed);
    // The target edit shows the file: the host's "Auto Align" aligns on it again.
    EXPECT_EQ(count(out, R"({"event":"host","packet":"OVIPProcessCompleted","code":2})"), 2u) << out;
    EXPECT_EQ(count(out, R"("method":"RunAutoAlign")"), 2u) << out;
}

TEST_F(HulvaSteerRunTest, CancelKeepsTheEarlierFileAndPingIsTold) {
    std::filesystem::create_directories(m_root / "R/C/Jobs");
    // Written before the run, so that the cancelled dialog has a file it could damage. Afterwards
    // the bytes must be the same and no wing.txt.steer may lie beside it.
    std::ofstream(m_root / "R/C/Jobs/wing.txt", std::ios::binary) << "earlier\r\nfile\r\n";
    const std::string out = steer(std::string(kWingStart) + "steer cancel\n" + kWingCal + "click 1046\n");
    EXPECT_EQ(m_code, 0) << out;
    EXPECT_EQ(wing(), "earlier\r\nfile\r\n");
    EXPECT_FALSE(std::filesystem::exists(m_root / "R/C/Jobs/wing.txt.steer"));
    EXPECT_TRUE(has(out, R"({"event":"step","line":"close","ok":true})")) << out;
    // Result 2 is IDCANCEL, brought about by the `close` line that the plan hands to the driver.
    // The host then hears code 3 once, and no scan or alignment is made.
    EXPECT_TRUE(has(out, R"(Target File: C:\\Jobs\\wing.txt","result":2})")) << out;
    EXPECT_EQ(count(out, R"("event":"host","packet":"OVIPProcessCompleted")"), 1u) << out;
    EXPECT_TRUE(has(out, R"({"event":"host","packet":"OVIPProcessCompleted","code":3})")) << out;
    EXPECT_FALSE(has(out, R"("method":"ScanTarget")")) << out;
    EXPECT_FALSE(has(out, R"("method":"RunAutoAlign")")) << out;
    EXPECT_TRUE(has(out, R"({"event":"ping","argv":["ping","-c","4","10.0.0.7"],"ran":false})")) << out;
}

TEST_F(HulvaSteerRunTest, AMissAndAnEarlyAccept) {
    const std::string out = steer(std::string(kWingStart) + "steer miss=2 accept=3\n" + kWingCal);
    EXPECT_EQ(m_code, 0) << out;
    // Four scans for three accepted points: T1, the miss before T2, T2 itself and T3. The miss is
    // the one scan with result 7.
    EXPECT_EQ(count(out, R"("method":"ScanTarget")"), 4u) << out;
    EXPECT_EQ(count(out, R"(,0,0,30],"result":7,)"), 1u) << out; // nothing at beam (25, 25)
    EXPECT_TRUE(has(out, R"({"event":"step","line":"key return","ok":true})")) << out;
    const std::string text = wing();
    // Accepting early writes just the three rows, without the zero rows that fill up the file when
    // all six targets are steered.
    EXPECT_EQ(count(text, "\r\n"), 3u) << text;
    EXPECT_EQ(text.find("0 0.0 0.0 0.0 0.0 0.0"), std::string::npos) << text;
    // The miss leaves no trace in T2's row. T2 lies at (450, -656.218, 4050) before the projector,
    // its own z of 50 included, so the angles are atan(450 / 4050) = 6.340 and atan(-656.218 /
    // 4050) = -9.204.
    EXPECT_NE(text.find("\r\n2 6.340192 -9.203597 0.000000 -700.000000 50.000000\r\n"), std::string::npos)
        << text;
    // Three targets do not register the projector: the host hears 3.
    EXPECT_TRUE(has(out, R"({"event":"host","packet":"OVIPProcessCompleted","code":3})")) << out;
}

TEST_F(HulvaRunTest, BadSteerWordsFailTheStep) {
    // Words that cannot be parsed fail the step where it stands, before any dialog: the usage goes
    // into the step's own output line and the run ends with code 1.
    const std::string out = run("steer sideways\n");
    EXPECT_EQ(m_code, 1) << out;
    EXPECT_TRUE(has(
        out,
        R"({"event":"step","line":"steer sideways","ok":false,"error":"steer auto|accept=N|miss=I (one or more) | steer cancel"})"))
        << out;
}

TEST_F(HulvaRunTest, AScriptOrSceneThatCannotBeReadFailsTheRun) {
    const std::string missing = (m_root / "missing.txt").string();
    const std::filesystem::path script = m_root / "script.txt";
    std::ofstream(script) << "ok\n";
    const std::string root = (m_root / "R").string();
    // First the script is missing, then the scene while the script is there. Both give code 1, one
    // line on stderr and nothing in the output stream, whose position stays 0.
    const std::vector<std::string> cases[] = {{"--root", root, missing},
                                              {"--root", root, "--scene", missing, script.string()}};
    for (const std::vector<std::string>& arguments : cases) {
        std::FILE* out = std::tmpfile();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(runTool(arguments, out), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "hulva-run: cannot read " + missing + "\n");
        EXPECT_EQ(std::ftell(out), 0);
        std::fclose(out);
    }
}

// The save dialog of ". . ." takes the file line written before the click or the one right after it.
TEST_F(HulvaRunTest, TheTargetFileAnswerMayComeBeforeOrAfterTheClick) {
    for (const char* script : {"click 1021\nfile C:\\Jobs\\target.txt\nstate\n",
                               "file C:\\Jobs\\target.txt\nclick 1021\nstate\n"}) {
        // The root outlives a run, so a target file saved by the first order could satisfy the
        // check for the second.
        std::filesystem::remove_all(m_root / "R"); // no settings of the run before
        const std::string out = run(script);
        EXPECT_EQ(m_code, 0) << out;
        EXPECT_TRUE(has(out, R"({"event":"step","line":"click 1021","ok":true})")) << out;
        EXPECT_TRUE(has(out, R"("autoAlignFile":"C:\\Jobs\\target.txt",)")) << out;
    }
}

TEST_F(HulvaRunTest, WrongUsageNamesTheArgument) {
    const std::string root = (m_root / "R").string();
    // One kind of mistake each: an empty value, a month of 13, an unknown start, a second script
    // and an unknown option. All must end with code 2, before anything is printed to the output.
    const std::vector<std::string> cases[] = {{"--root", ""},
                                              {"--local-time", "2024-13-06T07:08:09"},
                                              {"--start", "sideways"},
                                              {"--root", root, "a.script", "b.script"},
                                              {"--bogus"}};
    for (const std::vector<std::string>& arguments : cases) {
        std::FILE* out = std::tmpfile();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(runTool(arguments, out), 2) << arguments[0];
        const std::string said = ::testing::internal::GetCapturedStderr();
        // rfind with start position 0 can match at the very beginning alone, so this checks the
        // prefix of the message.
        EXPECT_EQ(said.rfind("hulva-run: ", 0), 0u) << said;
        EXPECT_NE(said.find("\nsee hulva-run --help\n"), std::string::npos) << said;
        EXPECT_EQ(std::ftell(out), 0);
        std::fclose(out);
    }
}

TEST_F(HulvaRunTest, HelpPageIsShownAsAUrl) {
    // Laid out under R/C, so the run knows the page by the C:\\Orvalis Data path that the url
    // event prints. The file name has spaces, which must come through unchanged.
    const std::filesystem::path pages = m_root / "R/C/Orvalis Data/Help/ButtonHelp/Projectors";
    std::filesystem::create_directories(pages);
    std::ofstream(pages / "Hulva_MP OpCheck_Command Strings.htm") << "<html></html>";
    const std::string out = run("click 1011\n");
    EXPECT_EQ(m_code, 0) << out;
    EXPECT_TRUE(has(
        out,
        R"({"event":"url","path":"C:\\Orvalis Data\\Help\\ButtonHelp\\Projectors\\Hulva_MP OpCheck_Command Strings.htm","mode":5})"))
        << out;
    EXPECT_FALSE(has(out, R"("event":"msgbox")")) << out;
}

} // namespace

/*
 * Runs the program's dialogs for real and acts on them as a person would, with scripted clicks,
 * keys and waits. A driver is created first, because DoModal and InitInstance do not return until
 * the dialog has ended; its steps run meanwhile, and the checks follow. Message boxes are read
 * back from the shared MessageSink, which is why several tests clear it before they start. The
 * main dialog tests work on a simulated bench, and the start-up and connection tests that need a
 * host use a simulated one on a local port.
 */
#include "platform/mfc/Afx.h"
#include "platform/rudave/DialogSupport.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/RecordingDc.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "projector_apps/jorrin/DOVConnection.h"
#include "projector_apps/jorrin/JorrinApp.h"
#include "projector_apps/jorrin/JorrinDlg.h"
#include "projector_apps/jorrin/JorrinIds.h"
#include "projector_apps/jorrin/OVKSTProjector.h"
#include "projector_apps/jorrin/Projector.h"
#include "projector_apps/jorrin/tests/ProgramLooks.h"
#include "projector_apps/jorrin/tests/SimulatedBench.h"
#include "sim/orvalishost/OrvalisHost.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using tvx::test::ScratchEnvironment;

using D = tvx::DialogDriver;
using JorrinTest::BoxTexts;
using JorrinTest::ControlText;
using JorrinTest::HallScenario;
using JorrinTest::SimulatedBench;

Sim::Kst::KstDevice kstWithFirmware215() {
    Sim::Kst::KstDevice kst;
    kst.serial = "KST00001";
    kst.firmware = 215;
    return kst;
}

// The main dialog of an application whose device layer reaches the simulated projectors, run with
// the steps; the driver's errors.
class MainDialog : public ::testing::Test {
protected:
    // The default is one projector; a derived fixture can pass another list. The paths are set
    // here, before run creates the dialog, so the dialog finds them when it opens.
    explicit MainDialog(std::vector<Sim::Kst::KstDevice> devices = {kstWithFirmware215()})
        : bench(HallScenario({"Hall 3"}, std::move(devices))) {
        app.Instrument()->m_projectionPath = CString(bench.File("drives/C/Orvalis Data/Projection.txt"));
        app.Instrument()->m_alignmentPath = "C:\\Orvalis Data\\Alignment.txt";
    }

    std::vector<std::string> run(std::vector<D::Step> steps) {
        std::vector<std::string> errors;
        CJorrinDlg dialog(*app.Instrument(), *app.Device());
        DlgFontCode::PreModalWithFont(dialog, IDD_JORRIN_DIALOG, TVXLang.dialogFontSize,
                                      TVXLang.dialogFontFace, AfxGetResourceHandle());
        // Has to exist before DoModal, which blocks until the dialog ends. An empty error means
        // that the step worked, so the returned list holds failed steps with their action.
        D driver(D::FromSteps(std::move(steps)), [&errors](const D::Report& r) {
            if (!r.error.empty()) {
                errors.push_back(r.action + ": " + r.error);
            }
        });
        result = dialog.DoModal();
        MSG quit;
        // Takes a WM_QUIT out of the queue as well as noting it. Left there, it would end the
        // message loop of the next dialog run on this thread.
        quitPosted = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
        return errors;
    }

    // Wraps a check as a step, so it sees the controls at that point of the script. The empty
    // string it returns tells the driver that nothing failed.
    D::Step look(std::function<void(HWND)> check) {
        return D::Do("look", [check](tvx::driver::PersonActions& dialog) {
            check(dialog.Dialog());
            return std::string();
        });
    }

    // Declared before app, so the simulated projectors exist when the application is built and are
    // destroyed after it.
    SimulatedBench bench;
    CJorrinApp app;
    INT_PTR result = 0;
    bool quitPosted = false;
};

class MainDialogWithoutProjector : public MainDialog {
protected:
    // The braces are an empty device list, not the default argument, so connecting finds nothing.
    MainDialogWithoutProjector() : MainDialog({}) {}
};

TEST_F(MainDialog, InitialValuesThenTheFirstTickConnects) {
    std::string before;
    std::string after;
    // The first look comes before any wait and shows the values the dialog opens with. The wait of
    // 400 then gives the first tick time to connect, and the second look follows it.
    const auto errors =
        run({look([&](HWND d) {
                 before = ControlText(d, IDC_FILTER_BUTTON) + "|" + ControlText(d, IDC_INTENSITY) + "|" +
                          ControlText(d, IDC_SEARCH_RADIUS) + "|" + ControlText(d, IDC_SEARCH_TIMEOUT) + "|" +
                          std::to_string(IsDlgButtonChecked(d, IDC_MAKE_NEW_PART)) +
                          std::to_string(IsDlgButtonChecked(d, IDC_GREEN));
             }),
             D::Line("wait 400"), look([&](HWND d) {
                 after = ControlText(d, IDC_ALIGNMENT_FILE) + "|" + ControlText(d, IDC_FILTER_BUTTON);
             }),
             D::Line("close")});
    // The streamed part is evaluated when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The final 11 is two check states side by side: new part on and green on. Green is also what
    // m_colour 2 stands for below.
    EXPECT_EQ(before, "Filter:  NONE SET|100|0.3|2|11");
    EXPECT_EQ(after, "C:\\Orvalis Data\\Alignment.txt|Filter:  NONE SET");
    EXPECT_NE(app.Device()->m_projector, nullptr);
    EXPECT_EQ(app.Device()->m_colour, 2);
}

// The box is captioned "No projection file specified.".
TEST_F(MainDialog, CancelInTheFileDialogEmptiesThePatternFieldAndCurrentFindsNoFile) {
    // Starts as a text the field does not hold, so the empty result proves that the look step ran.
    // Button 1002 then asks for the current file, which the cancelled choice has emptied.
    std::string field = "unset";
    const auto errors = run({D::Line("wait 400"), D::Line("click 1019"), D::Line("file cancel"),
                             look([&](HWND d) { field = ControlText(d, IDC_PATTERN_FILE); }),
                             D::Line("click 1002"), D::Line("close")});
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(field, "");
    const auto shown = BoxTexts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "You must specify a projection file."), shown.end());
}

TEST_F(MainDialog, NextAndPreviousWithoutPartFilesDoNothing) {
    const CString before = app.Instrument()->m_projectionPath;
    const auto errors =
        run({D::Line("wait 400"), D::Line("click 1003"), D::Line("click 1007"), D::Line("close")});
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(app.Instrument()->m_projectionPath, before);
}

TEST_F(MainDialog, NextWithOnePartFileProjectsItAgain) {
    const std::string only = bench.File("drives/C/Orvalis Data/Only.txt");
    // Two points make one segment, so projecting this file once adds one line. It has no intensity
    // line and is still accepted.
    std::ofstream(only, std::ios::binary)
        << "KST Part File\r\nOnly-ply 1\r\nColor Green\r\n"
           "0.000000  0.000000  0.000000\r\n100.000000  0.000000  0.000000\r\n";
    app.Instrument()->m_projectionPath = CString(only);
    int lines = 0;
    app.Device()->SetLineObserver([&lines](const Jorrin::AddedLine&) { ++lines; });
    std::vector<std::string> fields;
    // A call makes a new look step that appends the field's text, so the list follows the order of
    // the script.
    const auto field = [&] {
        return look([&](HWND d) { fields.push_back(ControlText(d, IDC_PATTERN_FILE)); });
    };
    // The pose can be zeroed after the wait, once the first tick has connected. Next, Next and
    // Previous then come back to the same file, as it is the one entry in the list: three
    // projections, three lines, and four equal readings of the field.
    const auto errors =
        run({D::Line("wait 400"),
             D::Do("zero the pose",
                   [this](tvx::driver::PersonActions&) { return app.Device()->ZeroPose() ? "" : "no pose"; }),
             field(), D::Line("click 1003"), field(), D::Line("click 1003"), field(), D::Line("click 1007"),
             field(), D::Line("close")});
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(fields, std::vector<std::string>(4, only));
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(app.Instrument()->m_projectionPath, only);
    EXPECT_TRUE(BoxTexts().empty());
}

// Closing stops the projection and does nothing else: the cross stays marked as shown.
TEST_F(MainDialog, CloseStopsTheProjector) {
    bool projectingBeforeClose = false;
    const auto errors = run({D::Line("wait 400"), D::Line("click 1006"), look([&](HWND) {
                                 bench.Port().Inspect(1, [&](const Sim::Projector::SimulatedDevice& d) {
                                     projectingBeforeClose = d.ProjectionActive();
                                 });
                                 // Throws away the events so far, so those found after the dialog
                                 // has ended come from closing it.
                                 bench.Port().TakeEvents();
                             }),
                             D::Line("close")});
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(projectingBeforeClose);
    EXPECT_EQ(result, IDCANCEL);
    // Starts as true, so the false expected below has to come from the device itself.
    bool projecting = true;
    bench.Port().Inspect(
        1, [&](const Sim::Projector::SimulatedDevice& d) { projecting = d.ProjectionActive(); });
    EXPECT_FALSE(projecting);
    EXPECT_TRUE(app.Device()->m_crossShown);
    EXPECT_FALSE(bench.Port().TakeEvents().empty());
}

TEST_F(MainDialog, TheAboutBoxFromTheSystemMenu) {
    std::string caption;
    const auto errors = run({D::Do("system menu",
                                   [](tvx::driver::PersonActions& dialog) {
                                       // Posted, not sent: the about box is modal, and a sent
                                       // message would not return until it closed, which would
                                       // hold up the steps meant to close it. The next step then
                                       // finds the box in front, and ok ends it before close ends
                                       // the main dialog.
                                       PostMessageW(dialog.Dialog(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
                                       return std::string();
                                   }),
                             D::Do("about",
                                   [&caption](tvx::driver::PersonActions& dialog) {
                                       caption = dialog.Caption();
                                       return std::string();
                                   }),
                             D::Line("ok"), D::Line("close")});
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(caption, "About Jorrin");
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(MainDialog, MinimisedItShowsItsIconCentred) {
    std::vector<std::string> painted;
    RECT client{};
    // Reports the window state and the icons painted since the last look. The trace is cleared
    // after reading; otherwise the icon from the first minimise would also show up in the restored
    // window.
    const auto icons = [&] {
        return look([&](HWND d) {
            GetClientRect(d, &client);
            std::string seen = IsIconic(d) ? "iconic" : "normal";
            for (const std::string& line : tvx::RecordingDc::ForWindow(d).Trace()) {
                if (line.rfind("icon ", 0) == 0) {
                    seen += " | ";
                    seen += line;
                }
            }
            tvx::RecordingDc::ForWindow(d).ClearTrace();
            painted.push_back(seen);
        });
    };
    const auto errors = run({D::Line("minimize"), icons(), D::Line("restore"), icons(), D::Line("minimize"),
                             icons(), D::Line("close")});
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The client size is the one stored by the last look, taken while the window was minimised.
    // The icon is 32 wide, and the added 1 rounds the halved margin up: a width of 161 gives 130 /
    // 2 = 65, and 160 gives 129 / 2 = 64.
    const std::string centred = "icon " + std::to_string((client.right - 32 + 1) / 2) + "," +
                                std::to_string((client.bottom - 32 + 1) / 2);
    EXPECT_EQ(painted, (std::vector<std::string>{"iconic | " + centred, "normal", "iconic | " + centred}));
}

TEST_F(MainDialog, MpHelpWithoutTheFileSaysSo) {
    app.Instrument()->m_helpFolder = "C:\\Help\\";
    const auto errors = run({D::Line("click 1011"), D::Line("close")});
    EXPECT_TRUE(errors.empty()) << errors.front();
    const auto shown = BoxTexts();
    // Stops the test when no box was shown, since back() needs an entry.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(),
              "Could not find Help file:\nC:\\Help\\ButtonHelp\\Projectors\\KST_MP OpCheck_Command "
              "Strings.htm");
}

TEST_F(MainDialogWithoutProjector, StatusAndPropertiesNeedAProjectorAndAFailedConnectQuits) {
    tvx::MessageSink::Instance().ClearRecords();
    // The two clicks come before the wait, while no connection has been tried. There is no close
    // step: the failed connect posts the quit that ends the dialog.
    const auto errors = run({D::Line("click 1050"), D::Line("click 1051"), D::Line("wait 400")});
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(app.Device()->m_projector, nullptr);
    EXPECT_TRUE(quitPosted);
    EXPECT_FALSE(BoxTexts().empty()); // the device layer's box
}

TEST(JorrinStartUp, AFailedLogonEndsWithoutTheMainDialog) {
    tvx::MessageSink::Instance().ClearRecords();
    CJorrinApp app;
    std::vector<std::string> captions;
    // Closing the connection dialog counts as a failed logon, so InitInstance returns false before
    // the instrument and the device are created. No host address is given here, and the dialog
    // comes up for the person to choose.
    D driver(D::FromSteps({D::Do("look",
                                 [&](tvx::driver::PersonActions& dialog) {
                                     captions.push_back(dialog.Caption());
                                     return std::string();
                                 }),
                           D::Line("close")}));
    EXPECT_FALSE(app.InitInstance());
    // Clears a quit message that the start-up may have left, so the dialogs of later tests are not
    // ended by it.
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_EQ(captions, std::vector<std::string>{"Connect to Orvalis"});
    EXPECT_EQ(app.Instrument(), nullptr);
    EXPECT_EQ(app.Device(), nullptr);
}

// Before the main dialog exists (and after it ended) the program's view of it reaches nothing.
TEST(JorrinStartUp, HostCommandsWithoutTheMainDialogChangeTheFieldsOnly) {
    CJorrinApp app;
    OVKSTProjector& kst = *app.Instrument();
    // The commands run in this order on one instrument, and the fields are checked after the last.
    // Next and Previous also return 1, although there is no dialog to act on.
    for (const char* command :
         {"Next", "Previous", "Set Color Yellow", "Add Patterns to Existing Part", "Set Intensity Percent 20",
          "Set Filter Angle 15", "Set Part Name C:\\P.txt", "Set Auto Align File C:\\A.txt"}) {
        CString text(command);
        EXPECT_EQ(kst.OpCheck(text), 1) << command;
    }
    EXPECT_EQ(kst.m_projectionPath, "C:\\P.txt");
    EXPECT_EQ(kst.m_alignmentPath, "C:\\A.txt");
    EXPECT_EQ(kst.m_newPart, 0);
    // Yellow is colour 3, next to red as 1 and green as 2.
    EXPECT_EQ(app.Device()->m_colour, 3);
    EXPECT_DOUBLE_EQ(app.Device()->m_intensityPercent, 20.0);
    // Setting an angle also selects the angle filter; no separate command chooses the type.
    EXPECT_EQ(app.Device()->m_filters->GetFilterType(), Filters::kMinAngle);
    EXPECT_EQ(app.MainDialog(), nullptr);
}

// Makes the socket start-up fail on demand, so the path that ends InitInstance early can be tested
// on a machine with working sockets.
class NoSocketsApp : public CJorrinApp {
protected:
    bool StartSockets() override { return false; }
};

TEST(JorrinStartUp, SocketsThatCannotStartEndBeforeTheLogon) {
    tvx::sim::OrvalisHost host({});
    tvx::MessageSink::Instance().ClearRecords();
    NoSocketsApp app;
    // The argument list below points into this string, so it must stay alive and unchanged while
    // the application reads its arguments. The literals are cast to fit the list's type and must
    // not be written to.
    std::string address = "127.0.0.1:" + std::to_string(host.Port());
    std::vector<char*> argv = {const_cast<char*>("jorrin"), const_cast<char*>("-ovhost"), address.data()};
    app.m_argc = static_cast<int>(argv.size());
    app.m_argv = argv.data();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Windows sockets initialization failed."});
    // A reachable host was named on the command line, so zero logons show that the start-up ended
    // before trying it.
    EXPECT_EQ(host.Logons(), 0);
    EXPECT_EQ(app.Instrument(), nullptr);
    EXPECT_EQ(app.Device(), nullptr);
    EXPECT_FALSE(app.m_settingsSaved);
}

// The whole start-up on the system clock with no projector to find: the host hears that the program
// is ready, the program quits and the settings it ran with are saved.
TEST(JorrinStartUp, AFailedConnectSignalsTheHostQuitsAndSavesTheSettings) {
    // Declared first, so it is destroyed last: the settings are saved and read back within the
    // same environment.
    const ScratchEnvironment environment;
    tvx::sim::HostConfig config;
    config.instruments = {{0, "KST 1", 2, 154}};
    tvx::sim::OrvalisHost host(config);
    tvx::MessageSink::Instance().ClearRecords();
    std::string address = "127.0.0.1:" + std::to_string(host.Port());
    std::vector<char*> argv = {const_cast<char*>("jorrin"), const_cast<char*>("-ovhost"), address.data(),
                               const_cast<char*>("-ovindex"), const_cast<char*>("0")};
    bool quitBeforeTheSteps = false;
    {
        // The inner block destroys the application before the host's messages and the saved
        // settings are examined. The driver ends there too, so its state is copied out first.
        CJorrinApp app;
        app.m_argc = static_cast<int>(argv.size());
        app.m_argv = argv.data();
        // The second step never runs: the quit after the failed connect ends the dialog first.
        D driver(D::FromSteps({D::Line("wait 1000"), D::Line("click 1004")}));
        EXPECT_FALSE(app.InitInstance());
        quitBeforeTheSteps = !driver.Finished();
        EXPECT_TRUE(app.m_settingsSaved);
        EXPECT_EQ(app.Instrument(), nullptr);
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    EXPECT_TRUE(quitBeforeTheSteps);
    EXPECT_FALSE(BoxTexts().empty()); // the device layer's
    // The message travels over a socket and may arrive after the application has gone, so this
    // waits up to ten seconds for it.
    EXPECT_TRUE(host.WaitForReceived("OVIPInterfaceReady", 0, tvx::sim::Millis(10000)).has_value());
    // A fresh instrument, which can know the host only from the saved settings. The name comes
    // back without the port that was given with it.
    OVKSTProjector saved;
    EXPECT_TRUE(std::filesystem::exists(saved.SettingsPath().str()));
    EXPECT_TRUE(saved.DoInitInstanceStuff(true));
    EXPECT_EQ(saved.m_chosen.host, "127.0.0.1");
}

// A double click in the tree's row.
std::vector<std::string> doubleClick(int row) {
    const std::string at = " 5 " + std::to_string(row * kTreeViewRowHeight + 5);
    // Windows reports the second press of a double click as its own message, not as another button
    // down, and a release follows both. The 5 added to the row's top keeps the point inside the
    // row: row 0 is hit at 5, row 1 at one row height plus 5.
    return {"mouse 1001 ldown" + at, "mouse 1001 lup" + at, "mouse 1001 ldbl" + at, "mouse 1001 lup" + at};
}

// OK, Enter (the hidden default button) and a double click in the tree each take the selection:
// first the host's row (no instrument: the box), then the instrument's.
TEST(JorrinConnection, OkNeedsAnInstrumentOfTheHost) {
    tvx::sim::HostConfig config;
    config.instruments = {{0, "KST 1", 2, 154}, {1, "Feskar", 2, 72}};
    tvx::sim::OrvalisHost host(config);
    const std::string address = "127.0.0.1:" + std::to_string(host.Port());
    struct Case {
        const char* name;
        std::vector<std::string> onTheHost;
        std::vector<std::string> onTheInstrument;
    };
    // In the first list the host's row is still selected, so accepting it shows the box and leaves
    // the dialog open. The second list moves to row 1 and accepts again, which ends the dialog.
    const Case kCases[] = {
        {"OK", {"ok"}, {"select 1001 1", "ok"}},
        {"Enter", {"key return"}, {"select 1001 1", "key return"}},
        {"double click", doubleClick(0), doubleClick(1)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        tvx::MessageSink::Instance().ClearRecords();
        DOVConnection dialog(CString(address), "", 0);
        std::vector<D::Step> steps;
        for (const auto* lines : {&c.onTheHost, &c.onTheInstrument}) {
            for (const std::string& line : *lines) {
                steps.push_back(D::Line(line));
            }
        }
        D driver(D::FromSteps(steps));
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(driver.Failures(), 0);
        // Exactly one box: the host's row caused it, and accepting the instrument added none.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{DOVConnection::kNoInstrument});
        EXPECT_EQ(dialog.m_instrumentName, "KST 1");
        EXPECT_EQ(dialog.m_index, 0);
    }
}

// The host lists one instrument of the program's type and one of another: the tree shows the
// first, the check box every component, unchecked the first again.
TEST(JorrinConnection, ShowAllNetworkComponents) {
    tvx::sim::HostConfig config;
    config.instruments = {{0, "KST 1", 2, 154}, {1, "Feskar", 2, 72}};
    tvx::sim::OrvalisHost host(config);
    const std::string address = "127.0.0.1:" + std::to_string(host.Port());
    DOVConnection dialog(CString(address), "", 0);
    std::vector<LRESULT> rows;
    // The count is sent, not posted, so it is the number of rows at this step of the script.
    const auto count = D::Do("count", [&rows](tvx::driver::PersonActions& person) {
        rows.push_back(SendMessageW(GetDlgItem(person.Dialog(), IDC_OV_TREE), TVM_GETCOUNT, 0, 0));
        return std::string();
    });
    D driver(
        D::FromSteps({count, D::Line("click 1002"), count, D::Line("click 1002"), count, D::Line("cancel")}));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.Failures(), 0);
    // The host's row plus the one matching instrument makes 2. Checking the box adds the
    // instrument of the other type, 3, and unchecking it takes that row away again.
    EXPECT_EQ(rows, (std::vector<LRESULT>{2, 3, 2})); // the host's row and its instruments
    EXPECT_EQ(dialog.m_showAll, 0);
}

} // namespace

/*
 * Runs the whole scanner program in one process against a simulated host and scanner, and checks
 * it from logon to teardown. A test hands a list of steps to run(), which builds a new application
 * object and lets a dialog driver play the steps while InitInstance is busy with the dialogs. The
 * steps fill local variables of the test, which are compared once run() has returned. The host,
 * the scanner and the recorded message boxes outlive a run, so within one test their counts add up
 * over several runs.
 */
#include "scanner/lusko/LuskoDlg.h"
#include "platform/vxelements/ApiManager.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/RecordingDc.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "scanner/bridge/CreaformInteractor.h"
#include "scanner/instrument/LuskoResources.h"
#include "scanner/instrument/OVLusko.h"
#include "scanner/lusko/LuskoApp.h"
#include "sim/orvalishost/OrvalisHost.h"
#include "sim/vxscanner/ScanModel.h"
#include "sim/vxscanner/VXScanner.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using D = tvx::DialogDriver;

// The buffer takes 511 characters and the closing zero, so longer text comes back cut. It starts
// zeroed, which makes the result an empty string when nothing is written to it.
std::string controlText(HWND dialog, int id) {
    WCHAR buffer[512] = {};
    GetWindowTextW(GetDlgItem(dialog, id), buffer, 512);
    return tvx::Utf16ToUtf8(buffer);
}

bool enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// Gives the titles of the message boxes recorded since the test fixture last cleared the sink, in
// recorded order. The test with a list of its own called captions hides this function there.
std::vector<std::string> captions() {
    std::vector<std::string> texts;
    for (const tvx::MessageBoxRecord& record : tvx::MessageSink::Instance().Records()) {
        texts.push_back(record.caption);
    }
    return texts;
}

// Gives the texts of the same records as captions(), so entry i of both lists describes the same
// box.
std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const tvx::MessageBoxRecord& record : tvx::MessageSink::Instance().Records()) {
        texts.push_back(record.text);
    }
    return texts;
}

// What a look at the main dialog saw.
struct Seen {
    // Both maps are keyed by control id. Reading an id that look() did not visit would add an
    // empty text or false instead of failing, so a new check needs its id in look()'s list as
    // well.
    std::map<int, std::string> texts;
    std::map<int, bool> enabled;
    bool cloudChecked = false;
    bool stlChecked = false;
};

// The program against the simulated host and scanner, logged on by command line; settings in a
// scratch folder.
class LuskoProgramTest : public ::testing::Test {
protected:
    // The message sink is one object for the whole process, so records and prepared answers of an
    // earlier test would show up here if they were not cleared. The probe is set before any
    // program starts, because the first test expects its label as soon as the dialog is open.
    LuskoProgramTest() : m_host(hostConfig()), m_backend(m_scanner) {
        m_scanner.SetProbe("HP-6", 6.0f);
        tvx::MessageSink::Instance().ClearRecords();
        tvx::MessageSink::Instance().SetMessageBoxAnswers({});
    }

    static tvx::sim::HostConfig hostConfig() {
        tvx::sim::HostConfig config;
        // The first number is the instrument's index: it has to agree with the "-ovindex 0" that
        // run() passes and with the index the logon dialog test reads back.
        config.instruments = {{0, "Lusko", 2, 161}};
        // The order of the groups matters: a blank stored group is expected to be filled with
        // "Main", the first one.
        config.collections = {{"Coll", {"Main", "Wing"}}};
        return config;
    }

    // Runs a fresh program with the steps; the settings it starts from are set by `prepare`.
    void run(std::vector<D::Step> steps, std::unique_ptr<CLuskoApp> app = {}, bool commandLine = true) {
        // The application object stays in m_app after the run, so a test can still look at its
        // pointers. The next run replaces it.
        m_app = app ? std::move(app) : std::make_unique<CLuskoApp>();
        m_args = {"lusko"};
        // Without these arguments the program knows no host and opens its logon dialog first. The
        // port is asked from the running host, so it is never fixed in a test.
        if (commandLine) {
            m_args.insert(m_args.end(),
                          {"-ovhost", "127.0.0.1:" + std::to_string(m_host.Port()), "-ovindex", "0"});
        }
        // The pointers lead into the strings of m_args, so they are taken only after the last
        // argument is in place: a later insertion could move the strings. Both lists are members
        // and therefore stay valid for as long as the application may read them.
        m_argv.clear();
        for (std::string& arg : m_args) {
            m_argv.push_back(arg.data());
        }
        m_app->m_argc = static_cast<int>(m_argv.size());
        m_app->m_argv = m_argv.data();
        // The driver must exist before InitInstance, which does not return until the dialogs have
        // ended. Only failed steps leave a line in m_errors, and the list is not emptied between
        // runs, so a check after a second run covers the first one too.
        D driver(D::FromSteps(std::move(steps)), [this](const D::Report& r) {
            if (!r.error.empty()) {
                m_errors.push_back(r.action + ": " + r.error);
            }
        });
        // False is the normal result here: the dialogs were the whole program and no main message
        // loop is to follow.
        EXPECT_FALSE(m_app->InitInstance());
        MSG msg;
        // Takes out messages still queued when the program ended, so that they cannot reach the
        // windows of a following run.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    }

    D::Step look(Seen& seen) {
        // The step keeps a reference to `seen` and runs later, so the variable has to outlive the
        // call of run().
        return D::Do("look", [&seen](tvx::driver::PersonActions& dialog) {
            const HWND hwnd = dialog.Dialog();
            for (int id : {IDC_COLLECTION, IDC_GROUP, IDC_TARGET, IDC_CLOUD, IDC_STL_PATH, IDC_INSTRUMENT,
                           IDC_PROBE}) {
                seen.texts[id] = controlText(hwnd, id);
                seen.enabled[id] = enabled(hwnd, id);
            }
            seen.cloudChecked = IsDlgButtonChecked(hwnd, IDC_CLOUD_CHECK) == BST_CHECKED;
            seen.stlChecked = IsDlgButtonChecked(hwnd, IDC_STL_CHECK) == BST_CHECKED;
            return std::string();
        });
    }

    // A step that runs on the program's objects while the dialog is open.
    D::Step with(std::function<void(CLuskoApp&, CLuskoDlg&)> action) {
        // The action is copied into the step, since the step runs long after this function has
        // returned. The cast needs the main dialog to be the application's main window, so such a
        // step fits only between the logon and the end of that dialog.
        return D::Do("with", [this, action](tvx::driver::PersonActions&) {
            action(*m_app, *dynamic_cast<CLuskoDlg*>(m_app->m_pMainWnd));
            return std::string();
        });
    }

    // How many frames of the class the host received, once it has at least `count` (bounded wait).
    std::size_t received(const std::string& className, std::size_t count) {
        // The condition may be tried many times on the whole list of frames, so the count starts
        // again from 0 at each try. After a time-out the number found so far is returned, which
        // lets the caller's comparison show how many were missing. With a `count` of 0 the
        // condition holds at once and the call is a plain look at what has arrived.
        std::size_t n = 0;
        m_host.WaitFor(
            [&](const std::vector<tvx::sim::HostFrame>& frames) {
                n = 0;
                for (const tvx::sim::HostFrame& frame : frames) {
                    n += frame.direction == tvx::sim::HostFrame::Direction::received &&
                         frame.className == className;
                }
                return n >= count;
            },
            tvx::sim::Millis(10000));
        return n;
    }

    // How many times the program called the scanner API's member.
    std::size_t calls(const std::string& member) const {
        // Each comparison adds 1 or 0, so the result is the number of recorded calls with exactly
        // this name, over all runs of the test.
        std::size_t n = 0;
        for (const tvx::sim::ApiCall& call : m_scanner.Calls()) {
            n += call.call == member;
        }
        return n;
    }

    // A scanner happening, once the scanner has handed it to the program (the dialog's loop runs
    // what it posted before the next step).
    D::Step scanner(std::function<bool(tvx::sim::VXScanner&)> happening) {
        // An empty string means that the step went well; any other text ends up in m_errors. When
        // the happening itself returns false, the wait for the scanner is skipped and the step
        // fails at once.
        return D::Do("scanner", [this, happening](tvx::driver::PersonActions&) {
            return happening(m_scanner) && m_scanner.WaitIdle(tvx::sim::Millis(10000))
                       ? std::string()
                       : std::string("the scanner refused");
        });
    }

    // A person's typing into a drop-down's edit.
    static D::Step setText(int id, std::string text) {
        // The text replaces what the control held, without single key strokes. Id and text are
        // captured by value because the step runs after this function has returned.
        return D::Do("set " + std::to_string(id), [id, text](tvx::driver::PersonActions& dialog) {
            SetWindowTextW(GetDlgItem(dialog.Dialog(), id), tvx::Utf8ToUtf16(text).c_str());
            return std::string();
        });
    }

    // The names and flags the settings file holds.
    std::vector<std::string> saved() {
        // A new instrument loads the settings, so the result shows what reached the file and not
        // what the running program has in memory. It also works after a run, when the
        // application's own instrument pointer is null. The order is collection, group, target,
        // cloud, STL path and the two flags; the teardown test relies on the target being entry 2.
        OVLusko instrument;
        instrument.DoInitInstanceStuff(true);
        return {std::string(instrument.m_collectionName), std::string(instrument.m_groupName),
                std::string(instrument.m_targetName),     std::string(instrument.m_cloudName),
                std::string(instrument.m_stlPath),        instrument.m_sendCloud ? "cloud" : "no cloud",
                instrument.m_exportSTL ? "stl" : "no stl"};
    }

    // Members are built in this order and destroyed in reverse. The scratch environment comes
    // first so that it surrounds everything else, and the scanner must precede the backend that is
    // constructed from it.
    const tvx::test::ScratchEnvironment m_environment;
    tvx::sim::OrvalisHost m_host;
    tvx::sim::VXScanner m_scanner;
    VXelementsApi::ScopedApiBackend m_backend;
    std::unique_ptr<CLuskoApp> m_app;
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
    std::vector<std::string> m_errors;
};

// Group and target are stored blank, and the dialog must come up with "Main" and "1" in their
// place while the stored collection, cloud and path stay as they are. The cloud flag is stored as
// false, so its box is unchecked and its edit disabled.
TEST_F(LuskoProgramTest, StartsWithTheStoredNamesBlankOnesFilledAndTheProbeShown) {
    {
        OVLusko stored;
        stored.m_collectionName = "Coll";
        stored.m_groupName = "";
        stored.m_targetName = "";
        stored.m_cloudName = "MetraCloud";
        stored.m_stlPath = "c:\\Orvalis Data\\STL\\MetraMesh.stl";
        stored.m_sendCloud = false;
        ASSERT_TRUE(stored.SaveSettings());
    }
    Seen seen;
    run({look(seen), D::Line("close")});
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    EXPECT_EQ(seen.texts[IDC_COLLECTION], "Coll");
    EXPECT_EQ(seen.texts[IDC_GROUP], "Main");
    EXPECT_EQ(seen.texts[IDC_TARGET], "1");
    EXPECT_EQ(seen.texts[IDC_CLOUD], "MetraCloud");
    EXPECT_EQ(seen.texts[IDC_STL_PATH], "c:\\Orvalis Data\\STL\\MetraMesh.stl");
    // The label is the name, a dash and the offset with six decimals: 6.0 gives "6.000000 mm".
    EXPECT_EQ(seen.texts[IDC_PROBE], "HP-6 - 6.000000 mm");
    EXPECT_FALSE(seen.cloudChecked);
    EXPECT_FALSE(seen.enabled[IDC_CLOUD]);
    EXPECT_TRUE(seen.stlChecked);
    EXPECT_TRUE(seen.enabled[IDC_STL_PATH]);
    // Waits for two frames and also fails if more than two have arrived by then.
    EXPECT_EQ(received("OVIPInterfaceReady", 2), 2u);
    // The filled-in group and target are written back too, although nobody typed them.
    EXPECT_EQ(saved(), (std::vector<std::string>{"Coll", "Main", "1", "MetraCloud",
                                                 "c:\\Orvalis Data\\STL\\MetraMesh.stl", "no cloud", "stl"}));
}

// An offset of 0 is still shown as a number, while the offset of -1 leaves the name alone without
// dash or unit. The third entry checks that the instrument label takes its text unchanged.
TEST_F(LuskoProgramTest, ProbeLabels) {
    std::vector<std::string> shown;
    run({with([&shown](CLuskoApp&, CLuskoDlg& dialog) {
             dialog.SetProbeNameAndOffset("X", 0.0f);
             shown.push_back(controlText(dialog.m_hWnd, IDC_PROBE));
             dialog.SetProbeNameAndOffset("No Probe Connected", -1.0f);
             shown.push_back(controlText(dialog.m_hWnd, IDC_PROBE));
             dialog.DisplayInstColNameIdx("0:Lusko");
             shown.push_back(controlText(dialog.m_hWnd, IDC_INSTRUMENT));
         }),
         D::Line("close")});
    EXPECT_EQ(shown, (std::vector<std::string>{"X - 0.000000 mm", "No Probe Connected", "0:Lusko"}));
}

// Reading the path adds ".stl" unless the text already ends in exactly that, in lower case. So
// "C:\m.STL" reads as "C:\m.STL.stl", and a folder called "a.stl" does not count as an ending.
// Stepping puts the number before the last ".stl": "C:\m.STL.stl" becomes "C:\m.STL1.stl".
TEST_F(LuskoProgramTest, StlPathReadAndStepped) {
    struct Case {
        const char* typed;
        const char* read;
        const char* stepped;
    };
    const Case cases[] = {
        {"C:\\m", "C:\\m.stl", "C:\\m1.stl"},
        {"C:\\m.STL", "C:\\m.STL.stl", "C:\\m.STL1.stl"},
        {"C:\\a.stl\\m", "C:\\a.stl\\m.stl", "C:\\a.stl\\m1.stl"},
        {"C:\\x.stl\\mesh.stl", "C:\\x.stl\\mesh.stl", "C:\\x.stl\\mesh1.stl"},
        {"c:\\Orvalis Data\\STL\\MetraMesh.stl", "c:\\Orvalis Data\\STL\\MetraMesh.stl",
         "c:\\Orvalis Data\\STL\\MetraMesh1.stl"},
    };
    std::vector<std::string> read, stepped, instrument;
    std::vector<D::Step> steps;
    for (const Case& c : cases) {
        steps.push_back(D::Line(std::string("type 1017 ") + c.typed));
        // The path is read before the click, because the click writes the stepped path into the
        // same control.
        steps.push_back(with(
            [&read](CLuskoApp&, CLuskoDlg& dialog) { read.push_back(std::string(dialog.GetSTLPath())); }));
        steps.push_back(D::Line("click 1019"));
        // Control and instrument are noted at the same moment: the step button has to bring the
        // new path to both without waiting for the dialog to close.
        steps.push_back(with([&](CLuskoApp& app, CLuskoDlg& dialog) {
            stepped.push_back(controlText(dialog.m_hWnd, IDC_STL_PATH));
            instrument.push_back(std::string(app.m_pInstrument->m_stlPath));
        }));
    }
    steps.push_back(D::Line("close"));
    run(steps);
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].typed);
        // Stops the test instead of reading past the end of the list if the program ended before
        // all the steps had run.
        ASSERT_LT(i, read.size());
        EXPECT_EQ(read[i], cases[i].read);
        EXPECT_EQ(stepped[i], cases[i].stepped);
        EXPECT_EQ(instrument[i], cases[i].stepped);
    }
}

// The number at the end of a name is stepped as a number: "P9" becomes "P10", and back again
// without a leading zero. A name without a number gets 1, so "C" becomes "C1", but stepping "C1"
// down gives "C0" and not "C".
TEST_F(LuskoProgramTest, EachStepButtonSetsTheInstrumentAtOnce) {
    struct Case {
        int button;
        int control;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {IDC_GROUP_INC, IDC_GROUP, "G1", "G2"},    {IDC_GROUP_DEC, IDC_GROUP, "G2", "G1"},
        {IDC_TARGET_INC, IDC_TARGET, "P9", "P10"}, {IDC_TARGET_DEC, IDC_TARGET, "P10", "P9"},
        {IDC_CLOUD_INC, IDC_CLOUD, "C", "C1"},     {IDC_CLOUD_DEC, IDC_CLOUD, "C1", "C0"},
    };
    std::vector<std::string> shown, stored;
    std::vector<D::Step> steps;
    for (const Case& c : cases) {
        // Each case sets its own starting text, so a wrong result in one case does not carry over
        // into the next.
        steps.push_back(setText(c.control, c.before));
        steps.push_back(D::Line("click " + std::to_string(c.button)));
        // The case is captured by value, as the loop variable no longer exists when the step runs.
        steps.push_back(with([&, c](CLuskoApp& app, CLuskoDlg& dialog) {
            shown.push_back(controlText(dialog.m_hWnd, c.control));
            const OVLusko& inst = *app.m_pInstrument;
            stored.push_back(std::string(c.control == IDC_GROUP    ? inst.m_groupName
                                         : c.control == IDC_TARGET ? inst.m_targetName
                                                                   : inst.m_cloudName));
            // After a click the focus has to be in the name that was stepped, not on the button.
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog.m_hWnd, c.control));
        }));
    }
    steps.push_back(D::Line("close"));
    run(steps);
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        expected.emplace_back(c.after);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(stored, expected);
}

TEST_F(LuskoProgramTest, NamesAndChoicesKeptWhateverEndsTheDialog) {
    // Both endings must save. Click 1018 unchecks the cloud box, and the typed path "c:\m" is
    // expected in the file as "c:\m.stl".
    for (const char* ending : {"close", "key escape"}) {
        SCOPED_TRACE(ending);
        run({setText(IDC_COLLECTION, "Coll"), setText(IDC_GROUP, "Wing"), D::Line("type 1002 P10"),
             D::Line("type 1003 Cl"), D::Line("type 1017 c:\\m"), D::Line("click 1018"), D::Line(ending)});
        EXPECT_EQ(m_errors, std::vector<std::string>{});
        EXPECT_EQ(saved(),
                  (std::vector<std::string>{"Coll", "Wing", "P10", "Cl", "c:\\m.stl", "no cloud", "stl"}));
        Seen seen;
        // A second program starts from the saved file, which shows that the values are not just
        // written but also taken up again.
        run({look(seen), D::Line("close")});
        EXPECT_EQ(seen.texts[IDC_GROUP], "Wing");
        EXPECT_FALSE(seen.cloudChecked);
        EXPECT_FALSE(seen.enabled[IDC_CLOUD]);
        // back to sending clouds for the next round
        run({D::Line("click 1018"), D::Line("close")});
    }
}

// Minimised, the dialog draws the program icon centred in its client area and gives it as the drag
// icon; restored, it draws no icon.
TEST_F(LuskoProgramTest, MinimisedTheIconIsDrawnCentred) {
    std::vector<std::string> seen;
    // Builds one step per moment of the test. Each step adds a line with the window state, the
    // client size, the number of drawings so far and the answer to the drag icon query.
    const auto note = [&seen, this](const char* when) {
        return with([&seen, when](CLuskoApp&, CLuskoDlg& dialog) {
            RECT client{};
            GetClientRect(dialog.m_hWnd, &client);
            // The trace collects everything drawn since the window was opened. A count that is
            // still 1 after restoring therefore means that nothing was drawn again, even though
            // the last entry still names the icon.
            const std::vector<std::string>& trace = tvx::RecordingDc::ForWindow(dialog.m_hWnd).Trace();
            const bool dragIcon = SendMessageW(dialog.m_hWnd, WM_QUERYDRAGICON, 0, 0) != 0;
            seen.push_back(std::string(when) + (IsIconic(dialog.m_hWnd) ? " iconic " : " ") +
                           std::to_string(client.right) + "x" + std::to_string(client.bottom) + ", " +
                           std::to_string(trace.size()) + " drawn" +
                           (trace.empty() ? "" : ", last " + trace.back()) + (dragIcon ? ", drag icon" : ""));
        });
    };
    // The client area keeps its 248 x 442 pixels while minimised. The halves are whole numbers:
    // 217 / 2 gives 108 and 411 / 2 gives 205.
    run({note("start"), D::Line("minimize"), note("minimised"), D::Line("restore"), note("restored"),
         D::Line("close")});
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    // 165 x 272 dialog units are 248 x 442 pixels: the icon at ((248 - 32 + 1) / 2, (442 - 32 + 1) / 2).
    EXPECT_EQ(seen,
              (std::vector<std::string>{"start 248x442, 0 drawn, drag icon",
                                        "minimised iconic 248x442, 1 drawn, last icon 108,205, drag icon",
                                        "restored 248x442, 1 drawn, last icon 108,205, drag icon"}));
}

TEST_F(LuskoProgramTest, AboutBoxFromTheSystemMenu) {
    std::string caption;
    // The command is posted, not sent, so this step ends before the About box opens. A sent
    // message would return only after the box had closed, and the next step could never look at
    // it.
    run({with([](CLuskoApp&, CLuskoDlg& dialog) {
             PostMessageW(dialog.m_hWnd, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
         }),
         D::Do("about",
               [&caption](tvx::driver::PersonActions& dialog) {
                   caption = dialog.Caption();
                   return std::string();
               }),
         D::Line("ok"), D::Line("close")});
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    EXPECT_EQ(caption, "About Creaform VXelements");
}

TEST_F(LuskoProgramTest, ScannerSoftwareAbsentEndsAfterTheLogon) {
    m_scanner.SetRunning(false);
    // No steps are needed because no dialog opens: the only window is the message box, which the
    // sink records.
    run({});
    EXPECT_EQ(boxes(), std::vector<std::string>{"VXelements is not running."});
    EXPECT_EQ(captions(), std::vector<std::string>{"Connection Error"});
    // One logon shows that the host was reached before the scanner software was missed. The API is
    // still let go once, and no settings folder is created on this way out.
    EXPECT_EQ(m_host.Logons(), 1);
    EXPECT_EQ(calls("Exit"), 1u);
    EXPECT_FALSE(std::filesystem::exists(m_environment.settingsFolder()));
}

TEST_F(LuskoProgramTest, TheHelpCommandGoesToTheApplication) {
    std::string target;
    // The click comes after the posted help command, so the stepped target shows that the dialog
    // still handles its buttons afterwards.
    run({with([](CLuskoApp&, CLuskoDlg& dialog) { PostMessageW(dialog.m_hWnd, WM_COMMAND, ID_HELP, 0); }),
         D::Line("click 1009"),
         with([&target](CLuskoApp&, CLuskoDlg& dialog) { target = std::string(dialog.GetTargetName()); }),
         D::Line("close")});
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    EXPECT_EQ(tvx::MessageSink::Instance().HelpRecords(), std::vector<std::string>{"Lusko"});
    EXPECT_EQ(target, "P2"); // the dialog went on
}

// Start Scan: without scanning support a box and nothing shown; with scan data and the reset
// question answered No, the scan stays and the names are not stepped; with the API gone a
// "Connection Error" box, and the program goes on.
TEST_F(LuskoProgramTest, StartScanNotSupportedResetNoAndApiGone) {
    std::vector<std::string> seen;
    // Notes the cloud name twice, from the control and from the instrument, so that a step of only
    // one of them would be seen.
    const auto note = [&seen, this](const char* what) {
        return with([&seen, this, what](CLuskoApp& app, CLuskoDlg& dialog) {
            seen.push_back(
                std::string(what) + ": " + (m_scanner.ScanWindowShown() ? "shown, " : "not shown, ") +
                std::to_string(calls("ResetScan")) + " resets, " + controlText(dialog.m_hWnd, IDC_CLOUD) +
                ", " + std::string(app.m_pInstrument->m_cloudName) + ", " +
                controlText(dialog.m_hWnd, IDC_STL_PATH));
        });
    };
    // Click 1005 starts a scan three times, each under another condition set by the step before
    // it. Click 1011 comes after the failing start: the cloud name it steps to "MetraCloud1" is
    // the proof that the program goes on.
    run({with([this](CLuskoApp&, CLuskoDlg&) { m_scanner.SetScanningSupported(false); }),
         D::Line("click 1005"), note("unsupported"), with([this](CLuskoApp&, CLuskoDlg&) {
             m_scanner.SetScanningSupported(true);
             m_scanner.SetModel(tvx::sim::GridModel(10));
             tvx::MessageSink::Instance().SetMessageBoxAnswers({IDNO});
         }),
         D::Line("click 1005"), note("reset no"), with([this](CLuskoApp&, CLuskoDlg&) {
             m_scanner.SetFault("VXscan", "The VXelements API is gone.");
         }),
         D::Line("click 1005"), D::Line("click 1011"), note("api gone"), D::Line("close")});
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    EXPECT_EQ(
        seen,
        (std::vector<std::string>{
            "unsupported: not shown, 0 resets, MetraCloud, MetraCloud, c:\\Orvalis Data\\STL\\MetraMesh",
            "reset no: shown, 0 resets, MetraCloud, MetraCloud, c:\\Orvalis Data\\STL\\MetraMesh",
            "api gone: shown, 0 resets, MetraCloud1, MetraCloud1, c:\\Orvalis Data\\STL\\MetraMesh"}));
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "Scanning is NOT SUPPORTED on this system. Cannot Start Scan Session.",
                           "There is already scan data in the project.\nDo you want to reset the scan?",
                           "The VXelements API is gone."}));
    EXPECT_EQ(captions(), (std::vector<std::string>{"Not Supported", "Lusko", "Connection Error"}));
}

// An unchecked box stops its output at the next scan change, and checking it again brings it back.
TEST_F(LuskoProgramTest, UncheckedBoxesStopTheirOutputAtTheNextScanChange) {
    // Each call makes a new step that changes the scan, so the same happening can stand at several
    // places in the list.
    const auto scan = [this] {
        return scanner([](tvx::sim::VXScanner& s) { return s.ChangeScan(tvx::sim::GridModel(100)); });
    };
    std::vector<bool> editsEnabled;
    // The first scan finds both boxes checked and sends a cloud and a file. The second finds both
    // unchecked and sends nothing. The third comes after the cloud box alone was checked again and
    // sends only a cloud, which makes two clouds and one file in all.
    run({scan(), D::Line("click 1018"), D::Line("click 1016"),
         with([&editsEnabled](CLuskoApp&, CLuskoDlg& dialog) {
             editsEnabled = {enabled(dialog.m_hWnd, IDC_CLOUD), enabled(dialog.m_hWnd, IDC_STL_PATH)};
         }),
         scan(), D::Line("click 1018"), scan(),
         // the frame of a move leaves after anything the scans sent
         scanner([](tvx::sim::VXScanner& s) {
             return s.Move({254, 0, 0}, {0, 0, 1});
         }),
         D::Line("close")});
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    EXPECT_EQ(editsEnabled, (std::vector<bool>{false, false}));
    // This wait has to come first. Once the frame of the move has arrived, the frames of the scans
    // have too, so the counts below can be taken without waiting and would show any frame too
    // many.
    EXPECT_EQ(received("OVIPGeomFrame", 1), 1u);
    EXPECT_EQ(received("OVIPCloud", 0), 2u);
    EXPECT_EQ(received("OVIPImportFile", 0), 1u);
    EXPECT_EQ(m_scanner.SavedFiles().size(), 1u);
}

// Calls back at the start of its destruction. The base class destructor runs only after that, so
// the callback still sees the state from before the base class lets anything go.
class ObservedInteractor : public CreaformInteractor {
public:
    explicit ObservedInteractor(std::function<void()> gone) : m_gone(std::move(gone)) {}
    ~ObservedInteractor() override { m_gone(); }

private:
    std::function<void()> m_gone;
};

// Works like ObservedInteractor: the callback runs before the destructor of OVLusko.
class ObservedInstrument : public OVLusko {
public:
    explicit ObservedInstrument(std::function<void()> gone) : m_gone(std::move(gone)) {}
    ~ObservedInstrument() override { m_gone(); }

private:
    std::function<void()> m_gone;
};

// The program with both objects observed as they go.
class ObservedApp : public CLuskoApp {
public:
    // The base constructor has already run, so the objects it put into the two pointers are
    // deleted before the observed ones take their place. The application owns the new objects and
    // deletes them when it ends.
    ObservedApp(std::function<void()> interactorGone, std::function<void()> instrumentGone) {
        delete m_pInteractor;
        delete m_pInstrument;
        m_pInteractor = new ObservedInteractor(std::move(interactorGone));
        m_pInstrument = new ObservedInstrument(std::move(instrumentGone));
    }
};

// When the main dialog ends: no main window any more, the settings saved, the scanner detached,
// then the interactor deleted (its form lets the API go), then the instrument.
TEST_F(LuskoProgramTest, TeardownSavesDisconnectsThenDeletesInteractorBeforeInstrument) {
    std::vector<std::string> order;
    // The callbacks hold a reference to this pointer and first use it at teardown. It is set
    // before the object is handed to run(); moving the unique_ptr does not change the object's
    // address.
    CLuskoApp* app = nullptr;
    auto observed = std::make_unique<ObservedApp>(
        [&] {
            // Reading the settings file from inside the callback shows that "P77" was saved before
            // the interactor went. Zero exits at this point and one in the next callback place the
            // release of the API between the two.
            order.push_back(std::string("interactor: main window ") + (app->m_pMainWnd ? "set" : "none") +
                            ", saved target " + saved()[2] + ", attached " +
                            std::to_string(m_scanner.ProbePositionChangedEvent.Count()) + ", exits " +
                            std::to_string(calls("Exit")) + ", instrument " +
                            (app->m_pInstrument ? "alive" : "gone"));
        },
        [&] {
            // The interactor counts as gone only when its pointer is null, so the application has
            // to clear it after deleting the object and before deleting the instrument.
            order.push_back(std::string("instrument: interactor ") + (app->m_pInteractor ? "alive" : "gone") +
                            ", exits " + std::to_string(calls("Exit")));
        });
    app = observed.get();
    run({D::Line("type 1002 P77"), D::Line("close")}, std::move(observed));
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    EXPECT_EQ(order,
              (std::vector<std::string>{
                  "interactor: main window none, saved target P77, attached 0, exits 0, instrument alive",
                  "instrument: interactor gone, exits 1"}));
    EXPECT_EQ(boxes(), std::vector<std::string>{}); // detaching was the program's own doing
}

// Makes the start of the sockets fail without touching the real ones.
class NoSocketsApp : public CLuskoApp {
protected:
    bool StartSockets() override { return false; }
};

TEST_F(LuskoProgramTest, SocketsThatCannotStartEndTheProgramBeforeTheLogon) {
    run({}, std::make_unique<NoSocketsApp>());
    EXPECT_EQ(boxes(), std::vector<std::string>{"Windows sockets initialization failed."});
    // No logon and no settings folder show that the program stopped before it reached either.
    EXPECT_EQ(m_host.Logons(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_environment.settingsFolder()));
}

TEST_F(LuskoProgramTest, LogonCancelledEndsWithoutMainDialogOrSettings) {
    std::vector<std::string> captions;
    // The same step is used twice. After the cancel no dialog is left for the second one, so a
    // single caption in the list proves that the main dialog did not open.
    const D::Step caption = D::Do("caption", [&captions](tvx::driver::PersonActions& dialog) {
        captions.push_back(dialog.Caption());
        return std::string();
    });
    run({caption, D::Line("cancel"), caption}, {}, false);
    EXPECT_EQ(captions, std::vector<std::string>{"Creaform Connection"});
    EXPECT_EQ(m_app->m_pInstrument, nullptr); // cleaned up
    EXPECT_EQ(m_app->m_pInteractor, nullptr);
    EXPECT_EQ(m_host.Logons(), 0);
    EXPECT_EQ(m_scanner.Calls().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(m_environment.settingsFolder()));
}

TEST_F(LuskoProgramTest, LogonDialogPickThenMainDialog) {
    {
        OVLusko stored; // the host the dialog browses is the one chosen last time
        // The port differs from run to run, so the host address is written into the settings just
        // before the program starts, in place of the missing command line.
        stored.m_chosen.host = CString("127.0.0.1:" + std::to_string(m_host.Port()));
        ASSERT_TRUE(stored.SaveSettings());
    }
    std::vector<std::string> instrument;
    // The choice is read while the main dialog is open, because the instrument is deleted before
    // run() returns.
    run({D::Line("select 1001 1"), D::Line("ok"), with([&instrument](CLuskoApp& app, CLuskoDlg&) {
             instrument = {std::string(app.m_pInstrument->m_chosen.name),
                           std::to_string(app.m_pInstrument->m_chosen.index)};
         }),
         D::Line("close")},
        {}, false);
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    EXPECT_EQ(instrument, (std::vector<std::string>{"Lusko", "0"}));
    EXPECT_EQ(m_app->m_pInstrument, nullptr);
    EXPECT_EQ(m_host.Logons(), 1);
}

} // namespace

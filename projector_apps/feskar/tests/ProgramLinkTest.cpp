// Feskar's instrument and main dialog with both peers on loopback: the simulated Orvalis host and
// the simulated LPT Operator, each on a thread of its own; every wait is bounded.
#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/ModalDriver.h"
#include "projector_apps/feskar/FeskarApp.h"
#include "projector_apps/feskar/FeskarDlg.h"
#include "projector_apps/feskar/FeskarResources.h"
#include "projector_apps/feskar/OVLPTProjector.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/operator/LPSocket.h"
#include "projector_apps/feskar/operator/LPTOperator.h"
#include "projector_apps/feskar/operator/RecordingProgram.h"
#include "sim/lptoperator/SimulatedOperator.h"
#include "sim/orvalishost/OrvalisHost.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tvx::driver::ModalDriver;
using tvx::sim::Millis;

// Exercises logon, the main dialog's first tick and the measurement-plan commands with simulated
// peers at the other end of real sockets. A test calls StartHost and, where needed, Logon, then
// StartOperator; after that it either runs the dialog through RunFirstTick or calls the instrument
// directly. What the peers received is recorded on their own threads, so a check that expects a
// message waits for it up to kWait, while a check that expects none reads the record as it stands.
// TearDown closes the client's socket before it stops the Operator.
constexpr Millis kWait(20000);

// Reads a control by its id into a buffer for 255 characters; Caption does the same for the title
// of the window itself.
std::string TextOf(HWND dialog, int id) {
    char16_t text[256] = {};
    GetDlgItemTextW(dialog, id, reinterpret_cast<LPWSTR>(text), 256);
    return tvx::Utf16ToUtf8(text);
}

std::string Caption(HWND window) {
    char16_t text[256] = {};
    GetWindowTextW(window, reinterpret_cast<LPWSTR>(text), 256);
    return tvx::Utf16ToUtf8(text);
}

// The simulated Operator on a thread, with the request lines it received.
class Operator {
public:
    // The port is known as soon as the simulation is built, so it is published here for the client
    // to find when it connects later.
    Operator(tvx::sim::OperatorConfig config)
        : m_simulation(config, [this](const std::string& line) { record(line); }),
          m_thread([this] { m_simulation.Run(); }) {
        ::setenv("TVX_LPT_OPERATOR_PORT", std::to_string(m_simulation.Port()).c_str(), 1);
    }
    // Run has to return before the join can, so Stop comes first. Without the join the thread
    // would still be joinable when destroyed, which ends the process.
    ~Operator() {
        m_simulation.Stop();
        m_thread.join();
    }
    std::vector<std::string> Requests() const {
        // The lock covers the copying; the caller gets a list of its own that later requests do
        // not change.
        std::lock_guard hold(m_mutex);
        return m_requests;
    }
    // Waits until `count` requests arrived.
    bool WaitForRequests(std::size_t count) {
        std::unique_lock hold(m_mutex);
        // `count` is the total since this Operator started, not the number still to come. Requests
        // already there satisfy it at once, and false means the time ran out.
        return m_changed.wait_for(hold, kWait, [&] { return m_requests.size() >= count; });
    }
    // Waits until the last request that arrived is `text` (the simulation records on its thread).
    bool WaitForLastRequest(const std::string& text) {
        std::unique_lock hold(m_mutex);
        // The test for an empty list comes first because back() needs an element.
        return m_changed.wait_for(hold, kWait,
                                  [&] { return !m_requests.empty() && m_requests.back() == text; });
    }

private:
    void record(const std::string& line) {
        // With exceptions turned off, a line that is not JSON gives a discarded value, which is no
        // object, and is skipped instead of throwing on the simulation's thread.
        const nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
        // Keeps what the simulation received; lines with another direction, or with none, are
        // passed over.
        if (json.is_object() && json.value("dir", "") == "in") {
            std::lock_guard hold(m_mutex);
            m_requests.push_back(json.value("text", ""));
            m_changed.notify_all();
        }
    }

    tvx::sim::SimulatedOperator m_simulation;
    // Mutable because Requests is const and still has to lock it; guards m_requests.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    // Declared last, so the simulation, the lock and the list all exist before the thread starts
    // to use them.
    std::thread m_thread;
};

// Owns one application and up to one of each peer. The peers are optional because a test starts
// them itself, some of them several times with changed settings.
class ProgramLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root =
            fs::temp_directory_path() / ("feskar-link-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        const std::string login = (m_root / "login").string();
        // A temporary stream, closed at the end of the statement, so the file is complete before
        // its rights are narrowed and its path is published.
        std::ofstream(login) << "u\np\n";
        ::chmod(login.c_str(), 0600);
        ::setenv("TVX_LPT_OPERATOR_LOGIN", login.c_str(), 1);
        ::setenv("TVX_COMPUTER_NAME", "localhost", 1);
        tvx::MessageSink::Instance().ClearRecords();
        tvx::MessageSink::Instance().SetMessageBoxAnswers({});
        m_app.SetRegistryKey("TVX Tests");
        m_instrument.m_operatorComputer = "localhost";
        m_operatorConfig.database = (m_root / "db").string();
        m_operatorConfig.loginFile = login;
    }
    void TearDown() override {
        // Closes the client's end before the Operator is stopped and joined. The environment and
        // the folder are cleared last, when its thread is gone.
        m_client.m_socket.reset();
        m_operator.reset();
        ::unsetenv("TVX_LPT_OPERATOR_PORT");
        ::unsetenv("TVX_LPT_OPERATOR_LOGIN");
        ::unsetenv("TVX_COMPUTER_NAME");
        fs::remove_all(m_root);
    }

    void StartHost(tvx::sim::LogonPolicy policy, int refusals = 100) {
        tvx::sim::HostConfig config;
        config.instruments = {{0, "LPT 1", 2, 0}};
        config.policy = policy;
        config.refusals = refusals;
        m_host.emplace(config);
        // Names the instrument as the program's command line would, with the port of the host just
        // started, so that Logon can connect without showing the dialog. A test that wants the
        // dialog sets `named` to false after this call.
        m_instrument.m_commandLine.named = true;
        m_instrument.m_commandLine.host = "127.0.0.1";
        m_instrument.m_commandLine.port = m_host->Port();
        m_instrument.m_commandLine.index = 0;
    }
    void StartOperator(const std::string& script) {
        std::istringstream in(script);
        std::string error;
        // A script that does not load fails the test, but ASSERT leaves just this helper, before
        // an Operator is created.
        ASSERT_TRUE(m_operatorConfig.script.Load(in, error)) << error;
        m_operator = std::make_unique<Operator>(m_operatorConfig);
    }
    // Runs the main dialog; its first tick, then the look.
    void RunFirstTick(const std::function<void(HWND)>& look) {
        // On the stack for this run; the client and the application are given its address and have
        // it taken away again below, before it is destroyed.
        CFeskarDlg dialog;
        m_app.m_pMainWnd = &dialog;
        m_client.SetProgram(&dialog);
        m_driver.OnNext(IDCANCEL, [&](HWND window) {
            // Sent directly instead of waiting for the timer: the handler has finished when this
            // returns, so the look sees the dialog after its first tick.
            SendMessageW(window, WM_TIMER, CFeskarDlg::kFirstTick, 0);
            look(window);
        });
        dialog.DoModal();
        m_client.SetProgram(nullptr);
        m_app.m_pMainWnd = nullptr;
    }
    bool HostReceived(const std::string& className) const {
        // No value after kWait means that no such packet came, which turns into false.
        return m_host->WaitForReceived(className, 0, kWait).has_value();
    }
    // Counts what has arrived so far without waiting, so a 0 speaks for the moment of the call;
    // HostReceived is the one that waits.
    int HostReceivedCount(const std::string& className) const {
        int count = 0;
        for (const tvx::sim::HostFrame& frame : m_host->Frames()) {
            // The comparison adds 1 for a matching frame and 0 for another, since `+=` binds more
            // weakly than `&&`.
            count +=
                frame.direction == tvx::sim::HostFrame::Direction::received && frame.className == className;
        }
        return count;
    }

    fs::path m_root;
    CFeskarApp m_app;
    OVLPTProjector& m_instrument = *m_app.m_pInstrument;
    LPTOperator& m_client = *m_app.m_pOperator;
    std::optional<tvx::sim::OrvalisHost> m_host;
    tvx::sim::OperatorConfig m_operatorConfig;
    std::unique_ptr<Operator> m_operator;
    ModalDriver m_driver;
};

TEST_F(ProgramLinkTest, TheFirstTickOnlineAsksTheVersionShowsJobAndUnitsAndReportsReady) {
    struct Case {
        const char* name;
        bool inches;
        const char* script;
        int unitsBefore;
        const char* label;
    };
    const Case cases[] = {
        {"millimetre job", false, "", 0, "JobA Units: mm"},
        {"inch job", true, "", 1, "JobA Units: Inches"},
        // Without a database folder the job's units are not read and the value 2 stays.
        {"units value 2", false, "GetOperatorDBInfo reply GetOperatorDBInfo,OK,,JobA", 2, "JobA Units: "},
    };
    // One host and one logon serve all the cases, while the Operator is started anew for each;
    // this is why three ready packets are expected at the end.
    StartHost(tvx::sim::LogonPolicy::accept);
    ASSERT_EQ(m_instrument.Logon(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The database goes and the script is emptied, because the configuration is a member and
        // would otherwise carry one case's job and replies into the next.
        fs::remove_all(m_root / "db");
        m_operatorConfig.inches = c.inches;
        m_operatorConfig.script = {};
        StartOperator(c.script);
        m_client.m_units = c.unitsBefore;
        // Put back for each case, so that the tick takes the online path.
        m_client.m_offline = 0;
        std::string label;
        // Starts as TRUE, so the check for a disabled control fails if the look does not run.
        BOOL combo = TRUE;
        RunFirstTick([&](HWND window) {
            label = TextOf(window, IDC_JOB_UNITS);
            combo = IsWindowEnabled(GetDlgItem(window, IDC_UNITS));
        });
        EXPECT_EQ(label, c.label);
        EXPECT_FALSE(combo);
        EXPECT_TRUE(m_operator->WaitForLastRequest("GetOperatorVersion"));
        // Same order as in TearDown: the client lets go of its connection before the Operator at
        // the other end is stopped. The next case starts another one and publishes its port.
        m_client.m_socket.reset();
        m_operator.reset();
    }
    EXPECT_TRUE(m_host->WaitFor(
        [](const std::vector<tvx::sim::HostFrame>& frames) {
            // Counts over the whole record, so it holds once the third of the three cases has
            // reported; a missing one runs into kWait and fails.
            return std::count_if(frames.begin(), frames.end(), [](const tvx::sim::HostFrame& frame) {
                       return frame.className == "OVIPInterfaceReady";
                   }) == 3;
        },
        kWait));
}

TEST_F(ProgramLinkTest, TheFirstTickOfflineSendsNothingAndFreesTheOfflineControls) {
    StartHost(tvx::sim::LogonPolicy::accept);
    ASSERT_EQ(m_instrument.Logon(), 1);
    StartOperator("refuse");
    const std::string part = (m_root / "Offline.xml").string();
    std::ofstream(part) << "<PART NAME=\"Offline\"><PLY NAME=\"P1\"/></PART>";
    // Names a file on disk but reads nothing yet, so the plies found after the tick must have been
    // loaded by it.
    m_client.m_offlinePart->m_name = part;
    tvx::MessageSink::Instance().SetMessageBoxAnswers({IDYES}); // "Work Offline?"
    std::string caption;
    std::string label;
    std::string offlinePart;
    std::vector<int> enabled;
    std::vector<int> disabled;
    RunFirstTick([&](HWND window) {
        caption = Caption(window);
        label = TextOf(window, IDC_JOB_UNITS);
        offlinePart = TextOf(window, IDC_OFFLINE_PART);
        // Each id goes to one of the two lists according to its control's state. The expected
        // lists below therefore keep the order of this one, with 1006 and 1007 in front.
        for (const int id : {1006, 1007, 1000, 1001, 1002, 1003, 1004, 1005, 1013, 1020, 1021, 1022, 1034}) {
            (IsWindowEnabled(GetDlgItem(window, id)) ? enabled : disabled).push_back(id);
        }
    });
    EXPECT_EQ(caption, "LPT, OFFLINE Mode");
    EXPECT_EQ(label, "");
    EXPECT_EQ(enabled, (std::vector<int>{1020, 1021, 1022, 1034}));
    EXPECT_EQ(disabled, (std::vector<int>{1006, 1007, 1000, 1001, 1002, 1003, 1004, 1005, 1013}));
    EXPECT_EQ(offlinePart, part);
    EXPECT_GT(m_client.m_offlinePart->m_plies.GetSize(), 0); // read again
    EXPECT_EQ(m_client.m_target, 1);
    // The tick has been handled completely by now, and the Operator was running all the while, so
    // an empty list means that offline work asked it nothing.
    EXPECT_TRUE(m_operator->Requests().empty());
    EXPECT_TRUE(HostReceived("OVIPInterfaceReady"));
}

TEST_F(ProgramLinkTest, CommandsMatchByPrefixAndPacketsWithoutGeometryPauseWithoutACompletionCode) {
    StartHost(tvx::sim::LogonPolicy::accept);
    ASSERT_EQ(m_instrument.Logon(), 1);
    StartOperator("");
    // Stands in for the main dialog as the client's program, so the commands can be tried without
    // a window.
    tvx::feskar::RecordingProgram program(m_client);
    m_client.SetProgram(&program);
    ASSERT_TRUE(m_client.ConnectToOperator());
    // Connecting sends requests of its own; their number is the starting point for the counting
    // below.
    const std::size_t connected = m_operator->Requests().size();

    struct Case {
        const char* name;
        std::function<void()> send;
        const char* request; // nullptr: none
    };
    // Returns a function instead of sending at once, so the table can be filled first and the
    // commands go out one by one in the loop. OpCheck must give 1 even for a command that sends
    // nothing.
    const auto command = [this](const char* text) {
        return [this, text] {
            CString line = text;
            EXPECT_EQ(m_instrument.OpCheck(line), 1);
        };
    };
    // The inner function keeps its own copy of `fill`, because it is called long after this helper
    // has returned.
    const auto packet = [this](std::function<void(OVIPProjector&)> fill) {
        return [this, fill] {
            OVIPProjector projection;
            fill(projection);
            EXPECT_EQ(m_instrument.OnOVIPProjector(projection), 1);
        };
    };
    const Case cases[] = {
        {"NextFoo", command("NextFoo"), "NextLayer"},
        {"Cross Hair", command("Cross Hair"), "SetCrossField,1,1"},
        {"xPause", command("xPause"), nullptr},
        // The Operator is told to use a part only when its file was read.
        {"Set Part Name of a part not in the database", command("Set Part Name Wing"), nullptr},
        {"Set Part Name of a part in the database",
         [this, command] {
             // Written when the case runs, not when the table is built, so the case before it
             // sends the same command while the file is still absent. The stream creates no
             // folders, so PARTS has to exist by then.
             std::ofstream(m_root / "db" / "PARTS" / "Wing.xml")
                 << "<PART NAME=\"Wing\"><PLY NAME=\"P1\"/></PART>";
             command("Set Part Name Wing")();
         },
         "SetPart,Wing"},
        {"an empty packet", packet([](OVIPProjector&) {}), "PauseProjection"},
        {"a non-command item", packet([](OVIPProjector& p) { p.items.Add(new ProjectorPointAndNormal()); }),
         "PauseProjection"},
        {"only empty point lists", packet([](OVIPProjector& p) {
             // Two items, but no point in either: the packet has to be treated like an empty one
             // and pause the projection.
             p.items.Add(new ProjectorPoints());
             p.items.Add(new ProjectorPoints());
         }),
         "PauseProjection"},
    };
    std::size_t expected = connected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        // A case without a request is not waited for; if it sends one after all, the total no
        // longer fits and the check after the loop notices it.
        if (c.request != nullptr) {
            ++expected;
            // ASSERT, because the line below takes the last element of the list and the later
            // counts build on this one.
            ASSERT_TRUE(m_operator->WaitForRequests(expected));
            EXPECT_EQ(m_operator->Requests().back(), c.request);
        }
    }
    // Six of the eight cases name a request, so this is the number after connecting plus 6.
    EXPECT_EQ(m_operator->Requests().size(), expected);
    EXPECT_EQ(m_client.m_crossSwitch, 1);
    // The pauses above must not be announced to the host as a finished process.
    EXPECT_EQ(HostReceivedCount("OVIPProcessCompleted"), 0);
    // The program is a local of this test, so the client gives up its pointer before the object is
    // destroyed.
    m_client.SetProgram(nullptr);
}

TEST_F(ProgramLinkTest, LogonEndsOnNoOnASocketFailureAndSilentlyOnCancel) {
    struct Case {
        const char* name;
        tvx::sim::LogonPolicy policy;
        bool named; // the command line names the instrument
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"No to try again",
         tvx::sim::LogonPolicy::refuse,
         true,
         {"Could not connect to Orvalis.  Try Again?"}},
        {"packet socket refused",
         tvx::sim::LogonPolicy::drop,
         true,
         {"Could not connect socket to Orvalis."}},
        {"dialog cancelled", tvx::sim::LogonPolicy::accept, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHost(c.policy);
        // Has to follow StartHost, which sets this to true; with false, Logon turns to the
        // connection dialog.
        m_instrument.m_commandLine.named = c.named;
        // Box records and answers are renewed for each case, so that the comparison below sees
        // this case's messages alone.
        tvx::MessageSink::Instance().ClearRecords();
        tvx::MessageSink::Instance().SetMessageBoxAnswers({IDNO});
        // The driver counts over the whole test, so the number for one case is a difference.
        const int shownBefore = m_driver.ShownCount();
        if (!c.named) {
            // Queued just for the case that shows the dialog; no look is needed, the dialog is
            // simply cancelled.
            m_driver.OnNext(IDCANCEL);
        }
        EXPECT_EQ(m_instrument.Logon(), 0);
        EXPECT_EQ(m_driver.ShownCount() - shownBefore, c.named ? 0 : 1); // no dialog after No
        std::vector<std::string> boxes;
        for (const auto& record : tvx::MessageSink::Instance().Records()) {
            boxes.push_back(record.text);
        }
        EXPECT_EQ(boxes, c.boxes);
        MSG quit{};
        // Takes the quit message out of the queue as well as looking for it, so that the next case
        // cannot pass on the one left by this case.
        EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)); // the program ends
        m_host.reset();
    }
}

TEST_F(ProgramLinkTest, YesToTryAgainRetriesTheNamedInstrumentWithoutADialog) {
    // With one refusal the first logon is turned down and the second accepted, which gives the two
    // logons and the single question checked below.
    StartHost(tvx::sim::LogonPolicy::refuse, 1);
    tvx::MessageSink::Instance().SetMessageBoxAnswers({IDYES});
    EXPECT_EQ(m_instrument.Logon(), 1);
    // The retry goes back to the instrument from the command line, so the connection dialog must
    // not have been shown at all.
    EXPECT_EQ(m_driver.ShownCount(), 0);
    EXPECT_EQ(m_host->Logons(), 2);
    ASSERT_EQ(tvx::MessageSink::Instance().Records().size(), 1u);
    EXPECT_EQ(tvx::MessageSink::Instance().Records()[0].text, "Could not connect to Orvalis.  Try Again?");
}

} // namespace

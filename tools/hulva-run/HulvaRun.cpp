/*
 * Runs the Hulva program inside this process against a simulated laser guide and a simulated host,
 * with scripted steps working its dialogs, and reports what happens as JSON Lines. Run first sets
 * up folders, environment, simulators and host, then the application with its clock, log and step
 * driver, and only then starts the application. The clock, observers and driver callbacks hold
 * references to Run's local objects, so the order of the declarations matters. The process-wide
 * registrations are withdrawn before Run returns.
 */
#include "tools/hulva-run/HulvaRun.h"

#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/json/JsonObject.h"
#include "platform/text/HexText.h"
#include "platform/win32/Clock.h"
#include "platform/win32/DrivePath.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/ProcessRunner.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "projector_apps/hulva/HulvaApp.h"
#include "projector_apps/hulva/HulvaDlg.h"
#include "projector_apps/hulva/HulvaResources.h"
#include "projector_apps/hulva/OVHulvaProjector.h"
#include "sim/laserguide/LaserGuideServer.h"
#include "sim/laserguide/LaserGuideSim.h"
#include "sim/orvalishost/OrvalisHost.h"
#include "tools/hulva-run/ScriptSteps.h"
#include "tools/hulva-run/Steering.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>

namespace HulvaRun {
namespace {

namespace lg = tvx::sim::laserguide;

// Manual time; while Hulva logs on (before its link is up), socket waits are real, so that the
// host's replies arrive. Afterwards timers and Delay pass at once.
class RunClock : public tvx::Clock {
public:
    // The predicate is asked anew at each wait, so the change from real to simulated waiting needs
    // no call to this clock.
    explicit RunClock(std::function<bool()> realWaits) : m_realWaits(std::move(realWaits)) {}
    std::uint64_t NowMs() override { return m_manual.NowMs(); }
    // Returns at once; a sleep only moves the manual time forward.
    void SleepMs(DWORD ms) override { m_manual.Advance(ms); }
    // Gives the real milliseconds a socket wait may take: 0 when waits are simulated or the
    // deadline has passed, otherwise the time left, at most 5000. At time 1000 a deadline of 3000
    // gives 2000 and one of 9000 gives 5000. The early return also keeps the unsigned subtraction
    // from wrapping.
    int RealWaitMs(std::uint64_t deadlineMs) override {
        const std::uint64_t now = m_manual.NowMs();
        if (!m_realWaits() || deadlineMs <= now) {
            return 0;
        }
        return static_cast<int>(std::min<std::uint64_t>(deadlineMs - now, 5000));
    }
    void DeadlineReached(std::uint64_t deadlineMs) override { m_manual.DeadlineReached(deadlineMs); }
    bool AdvancesByItself() const override { return false; }

private:
    tvx::ManualClock m_manual;
    std::function<bool()> m_realWaits;
};

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void prepareRoot(const Options& options) {
    // Made absolute because the paths go into environment variables and must not depend on the
    // working directory at the time they are used.
    const std::filesystem::path root = std::filesystem::absolute(options.root);
    std::filesystem::create_directories(root / "C" / "Orvalis Data" / "AGprojector"); // the program's log
    std::filesystem::create_directories(root / "C" / "Jobs"); // a work folder for target files
    std::filesystem::create_directories(root / "settings");
    ::setenv("TVX_DRIVE_ROOT", root.c_str(), 1);
    ::setenv("TVX_SETTINGS_DIR", (root / "settings").c_str(), 1);
    ::setenv("TVX_REGISTRY_FILE", (root / "registry.ini").c_str(), 1);
    if (options.scene) {
        ::setenv("TVX_LASERGUIDE_SCENE", std::filesystem::absolute(*options.scene).c_str(), 1);
    }
    if (options.svg) {
        std::filesystem::create_directories(*options.svg);
        ::setenv("TVX_LASERGUIDE_SVG", std::filesystem::absolute(*options.svg).c_str(), 1);
    }
}

} // namespace

// Returns 1 when an input cannot be read, the view cannot start or a step failed, otherwise 0. The
// first two are checked before any folder is made, and they print to standard error, not to out.
int Run(const Options& options, std::FILE* out) {
    for (const std::optional<std::string>& file : {options.script, options.scene}) {
        // A name of "-" is not looked up as a file.
        if (file && *file != "-" && !std::ifstream(*file)) {
            std::fprintf(stderr, "hulva-run: cannot read %s\n", file->c_str());
            return 1;
        }
    }
    if (std::string error; !options.view.Start(error)) {
        std::fprintf(stderr, "hulva-run: %s\n", error.c_str());
        return 1;
    }
    prepareRoot(options);
    tvx::MessageSink::Instance().ClearRecords();
    lg::LaserGuideSim& sim = lg::LaserGuideSim::Instance();
    // The simulator and the message sink are shared by the whole process, so what an earlier run
    // left in them is cleared first.
    sim.Reset();
    static const std::map<Start, lg::CreationFault> kFaults{
        {Start::oleRun, lg::CreationFault::oleRun},
        {Start::noInterface, lg::CreationFault::noInterface},
        {Start::nullInterface, lg::CreationFault::nullInterface}};
    // Only three of the start modes stand for a creation fault; the others leave the simulator as
    // Reset made it.
    if (kFaults.count(options.start) != 0) {
        sim.SetCreationFault(kFaults.at(options.start));
    }
    lg::RegisterInProcess(options.start != Start::unregistered);

    tvx::sim::HostConfig config;
    config.instruments = {{0, "AG", 2, 0}};
    config.helpFolder = "C:\\Orvalis Data\\Help\\"; // pages under ROOT/C/Orvalis Data/Help/ButtonHelp/
    // The refusal count of 1073741824 outlasts any run, so the logon does not succeed, and IDNO is
    // laid ready as the answer to a message box. The policy must be set before the host is built
    // from config.
    if (options.start == Start::cancel) {
        config.policy = tvx::sim::LogonPolicy::refuse;
        config.refusals = 1 << 30;
        tvx::MessageSink::Instance().SetMessageBoxAnswers({IDNO});
    }
    tvx::sim::OrvalisHost host(config);
    // Stays empty unless a local time was given; otherwise the override lasts until Run returns.
    std::optional<tvx::ScopedLocalTime> localTime;
    if (options.localTime) {
        localTime.emplace(*options.localTime);
    }

    HulvaApp app;
    // Real waits apply while the instrument exists, is not yet connected and no main dialog is
    // there. The lambda reads the application live, so waits turn simulated as soon as one of
    // these changes.
    RunClock clock([&app] {
        return app.m_pInstrument != nullptr && !app.m_pInstrument->IsConnectedToOV() &&
               app.MainDialog() == nullptr;
    });
    const tvx::ScopedClock scopedClock(clock);
    // The port is known only once the host has been constructed.
    const std::string hostArgument = "127.0.0.1:" + std::to_string(host.Port());
    std::vector<std::string> arguments{"hulva", "-ovhost", hostArgument, "-ovindex", "0"};
    std::vector<char*> argv;
    // The pointers refer to the strings' own storage, so arguments must not change after this loop
    // and must live as long as the application uses m_argv.
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    app.m_argc = static_cast<int>(argv.size());
    app.m_argv = argv.data();

    EventLog log(out, sim, host, app);
    app.m_statusObserver = [&log](const CString& text) { log.Status(text.str()); };
    DialogFollower follower(log);
    // The armed steering plan's lines come first while its dialog is the innermost.
    tvx::DialogDriver driver(
        [&follower, script = ScriptSource(options.script)]() -> std::optional<tvx::DialogDriver::Step> {
            // The follower is asked before each script step, so a script line is taken only when
            // the follower has none to give.
            if (std::optional<tvx::DialogDriver::Step> step = follower.Next()) {
                return step;
            }
            return script();
        },
        [&log, &options](const tvx::DialogDriver::Report& report) {
            log.Step(report);
            options.view.After(report.step);
        });
    AddVerbs(driver, log, sim, app);
    driver.AddVerb("steer", [&follower](const std::vector<std::string>& words) {
        std::string error;
        // A line that cannot be parsed arms nothing, and its error text is returned as the outcome
        // of the step; an empty text means success.
        if (const std::optional<SteerPlan> plan = ParseSteer(words, error)) {
            follower.Arm(*plan);
        }
        return error;
    });
    // The tool never runs a program: "Ping" is told as an event.
    const tvx::ProcessRunner previous =
        tvx::SetProcessRunner([&log](const std::vector<std::string>& command) {
            log.Sync();
            // The array is assembled as JSON text and inserted raw, with a comma before each entry
            // but the first, so two words become ["a","b"]. The caller gets 0 as the result,
            // although nothing was run.
            std::string list = "[";
            for (std::size_t i = 0; i < command.size(); ++i) {
                list += i > 0 ? "," : "";
                tvx::AppendJsonText(list, tvx::Utf8ToUtf16(command[i]));
            }
            list += "]";
            tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
            line.text("event", "ping").raw("argv", list).raw("ran", "false");
            log.Print(line);
            return 0;
        });

    // The scripted steps are worked off within this call; the failures and the saved settings are
    // read only after it.
    app.InitInstance();
    MSG quit;
    // Takes a quit message left in the queue, which would otherwise end the next message loop of
    // this process at once.
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    log.Sync();

    tvx::JsonObject exit(tvx::JsonObject::Spacing::Compact);
    const int code = driver.Failures() > 0 ? 1 : 0;
    exit.text("event", "exit").integer("code", static_cast<std::uint64_t>(code));
    // The settings are printed only if the application saved them. The variable read here was set
    // by prepareRoot, so getenv does not return null.
    if (app.m_settingsSaved) {
        const std::string settings =
            readFile(std::getenv("TVX_SETTINGS_DIR") + std::string("/OV_AG_Settings.bin"));
        exit.text("settingsHex", tvx::HexText(std::as_bytes(std::span(settings))).c_str());
    }
    log.Print(exit);
    // The runner installed above refers to the local log, so it must be replaced before Run
    // returns.
    tvx::SetProcessRunner(previous);
    // The global reference is given up before the in-process registration is withdrawn, so neither
    // is left for a later run.
    g_pLaserGuide.Release();
    lg::RegisterInProcess(false);
    return code;
}

} // namespace HulvaRun

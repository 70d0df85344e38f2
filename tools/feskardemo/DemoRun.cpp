/*
 * Plays a scenario against a started program with two simulated peers, an Operator and a host, and
 * prints what was seen as JSON lines. RunDemo prepares a folder, starts the peers, passes their
 * ports to the program and hands each scenario line to the side it concerns. The records meet in
 * one Transcript, which is printed once its sources are finished; file records and an end record
 * follow it. An exception while the program is run still leads to this printout, while one during
 * the setup leaves RunDemo before it.
 */
#include "tools/feskardemo/DemoRun.h"

#include "platform/json/JsonObject.h"
#include "sim/common/ChildProgram.h"
#include "sim/orvalishost/HostScript.h"
#include "sim/orvalishost/OrvalisHost.h"
#include "tools/common/CommandLine.h"
#include "tools/feskardemo/FileDigests.h"
#include "tools/feskardemo/OperatorSide.h"
#include "tools/feskardemo/Scenarios.h"
#include "tools/feskardemo/StderrCapture.h"
#include "tools/feskardemo/Transcript.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace feskardemo {
namespace {

namespace fs = std::filesystem;
using tvx::JsonObject;
using tvx::sim::Millis;

constexpr char kUser[] = "demo";
constexpr char kPassword[] = "lpt-demo";

// Owns the working folder for the length of a run. With remove set, the destructor deletes it with
// its content, also when an exception leaves RunDemo. The error_code overload passes over a failed
// deletion instead of throwing from a destructor.
struct Folder {
    fs::path root;
    bool remove = false;
    ~Folder() {
        std::error_code error;
        if (remove) {
            fs::remove_all(root, error);
        }
    }
};

std::optional<std::string> readScenario(const DemoOptions& options) {
    if (options.scenarioPath.empty()) {
        return options.offline ? OfflineScenario() : OnlineScenario();
    }
    std::ifstream in(options.scenarioPath);
    if (!in) {
        // No value means unreadable, which an empty scenario file must not be mistaken for.
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The login file the program and the Operator share; kept from an earlier run.
bool writeLogin(const fs::path& path) {
    if (!fs::exists(path)) {
        std::ofstream(path) << kUser << '\n' << kPassword << '\n';
    }
    return ::chmod(path.c_str(), 0600) == 0;
}

// Adds the host's frames after the run, each under the time it was seen and not the time of this
// call. fields becomes a JSON null when FieldsOf has no value.
void addHostFrames(const tvx::sim::OrvalisHost& host, Transcript& transcript) {
    for (const tvx::sim::HostFrame& frame : host.Frames()) {
        const std::int64_t t = transcript.MsAt(frame.at);
        JsonObject line(JsonObject::Spacing::Compact);
        line.signedInteger("t", t)
            .text("source", "host")
            .text("dir", frame.direction == tvx::sim::HostFrame::Direction::received ? "in" : "out")
            .text("packet", frame.className.c_str());
        line.raw("fields", tvx::sim::FieldsOf(frame).value_or("null"));
        transcript.Add(t, line.close());
    }
}

// Strips blanks and the carriage return of a CRLF line end. For two spaces, "go" and a carriage
// return, first is 2 and the last kept position 3, so 3 - 2 + 1 = 2 characters stay.
std::string trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

int RunDemo(const DemoOptions& options, std::FILE* out) {
    const std::optional<std::string> scenario = readScenario(options);
    if (!scenario) {
        throw std::runtime_error("cannot read " + options.scenarioPath);
    }
    // Declared before the peers so that it is destroyed after them: the folder must outlast the
    // database and login file they are given.
    Folder folder;
    std::error_code error;
    if (options.keep.empty()) {
        // mkdtemp overwrites the six X in place, so pattern holds the real name afterwards.
        std::string pattern = (fs::temp_directory_path() / "feskar-demo-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a folder");
        }
        folder.root = pattern;
        folder.remove = true;
    } else {
        // Made absolute now, because the current folder changes below.
        folder.root = fs::absolute(options.keep, error);
    }
    const fs::path& root = folder.root;
    fs::create_directories(root / "drives", error);
    fs::create_directories(root / "settings", error);
    if (error || !writeLogin(root / "login")) {
        throw std::runtime_error("cannot prepare " + root.native());
    }
    // Offline parts are written where the program runs.
    fs::current_path(root, error);

    Transcript transcript;
    const Millis timeout(options.stepTimeoutMs);
    const long long seconds = options.stepTimeoutMs / 1000;
    tvx::sim::OperatorConfig operatorConfig;
    operatorConfig.database = (root / "db").string();
    operatorConfig.loginFile = (root / "login").string();
    operatorConfig.script.refuse = options.offline;
    // Ten times a step's wait: the default 60000 ms gives 600 s here.
    operatorConfig.timeoutMs = options.stepTimeoutMs * 10;
    const auto operatorSide = std::make_unique<OperatorSide>(operatorConfig, transcript);
    operatorSide->Start();
    tvx::sim::HostConfig hostConfig;
    hostConfig.instruments = {{0, "LPT 1", 2, 0}};
    tvx::sim::OrvalisHost host(hostConfig);
    // Taken before the program starts, so that the comparison at the end shows what changed during
    // the run.
    const FileStates before = LookAtFiles(root);

    // Outside the try block because the code after it needs the capture and the exit status even
    // when something inside throws; an empty value means that point was not reached.
    std::optional<StderrCapture> stderrCapture;
    std::optional<int> exitCode;
    bool ok = true;
    bool badScenario = false;
    try {
        stderrCapture.emplace(root / "feskar.stderr", transcript);
        // Needs the ports of both peers, so they have to exist first. The program object lives in
        // this block and is destroyed before the capture is finished.
        tvx::sim::ChildProgram feskar(
            options.feskar, {"-ovhost", "127.0.0.1:" + std::to_string(host.Port()), "-ovindex", "0"},
            {{"TVX_LPT_OPERATOR_PORT", std::to_string(operatorSide->Port())},
             {"TVX_COMPUTER_NAME", "localhost"},
             {"TVX_LPT_OPERATOR_LOGIN", (root / "login").string()},
             {"TVX_MSGBOX_ANSWERS", options.offline ? "yes" : "ok"},
             {"TVX_DRIVE_ROOT", (root / "drives").string()},
             {"TVX_SETTINGS_DIR", (root / "settings").string()},
             {"TVX_REGISTRY_FILE", (root / "settings" / "registry").string()}},
            stderrCapture->Path().string());
        tvx::sim::HostScript runner(host, &feskar, timeout, nullptr);
        // The runner's own output is silenced, as the frames reach the transcript through
        // addHostFrames.
        runner.SetFramePrinter([](const tvx::sim::HostFrame&, std::int64_t) { return std::string(); });
        runner.SetEventSink([](const std::string&) {});
        bool badLine = false;
        std::fprintf(
            stderr,
            "feskar-demo: waiting up to %lld s for feskar to tell the host that its interface is ready\n",
            seconds);
        // Nothing of the scenario is played before the program has reported ready.
        ok = runner.Run("expect OVIPInterfaceReady", badLine);
        if (!ok) {
            std::fprintf(stderr, "feskar-demo: the host got no OVIPInterfaceReady within %lld s, only %s\n",
                         seconds, runner.LastFailure().came.c_str());
        } else {
            std::fprintf(stderr, "feskar-demo: playing the scenario, each step waiting up to %lld s\n",
                         seconds);
        }
        std::istringstream lines(*scenario);
        std::string line;
        // Stops at the first failed step. number also counts blank and comment lines, so messages
        // give the line as an editor shows it.
        for (int number = 1; ok && std::getline(lines, line); ++number) {
            line = trimmed(line);
            if (line.empty() || line.front() == '#') {
                continue;
            }
            // "operator-send A B" splits into "operator-send" and "A B"; a line without a space is
            // all step, with an empty rest.
            const std::size_t space = line.find(' ');
            const std::string step = line.substr(0, space);
            const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
            std::string failure; // what did not come
            if (step == "operator-expect") {
                ok = operatorSide->WaitForRequest(rest, timeout);
                failure =
                    "the Operator did not receive " + rest + " within " + std::to_string(seconds) + " s";
            } else if (step == "operator-send") {
                ok = operatorSide->Send(rest);
                failure = "the Operator could not send " + rest;
            } else {
                // Any other word is left to the host script, which gets the whole line and reports
                // through badLine that it is no step.
                ok = runner.Run(line, badLine);
                failure = "expected " + runner.LastFailure().expected + ", came " + runner.LastFailure().came;
            }
            // Tested before ok, so that a bad line is reported as wrong usage and not as a failed
            // step.
            if (badLine) {
                badScenario = true;
                std::fprintf(stderr, "feskar-demo: scenario line %d: bad step: %s\nsee feskar-demo --help\n",
                             number, failure.c_str());
            } else if (!ok) {
                std::fprintf(stderr, "feskar-demo: scenario line %d (%s) failed: %s\n", number, line.c_str(),
                             failure.c_str());
            }
        }
        if (!ok) {
            host.CloseConnection(); // the program ends with its link
        }
        // Asks without waiting first, so that the waiting message appears only while the program
        // still runs.
        exitCode = feskar.WaitExit(Millis(0));
        if (!exitCode) {
            std::fprintf(stderr, "feskar-demo: waiting up to %lld s for feskar to exit\n", seconds);
            exitCode = feskar.WaitExit(timeout);
        }
        if (!exitCode) {
            std::fprintf(stderr, "feskar-demo: feskar did not exit within %lld s\n", seconds);
        } else if (*exitCode != 0) {
            std::fprintf(stderr, "feskar-demo: feskar exited with %d\n", *exitCode);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "feskar-demo: %s\n", e.what());
        ok = false;
    }
    // The capture and the Operator are finished and the host frames added before Print, or late
    // records would be missing from the output.
    if (stderrCapture) {
        stderrCapture->Finish();
    }
    operatorSide->Finish();
    addHostFrames(host, transcript);
    transcript.Print(out);
    const FileStates after = LookAtFiles(root);
    for (const fs::path& path : WrittenFiles(before, after)) {
        const FileState& state = after.at(path);
        std::fprintf(out, "%s\n",
                     JsonObject(JsonObject::Spacing::Compact)
                         .text("source", "file")
                         .text("path", path.lexically_relative(root).c_str())
                         .integer("bytes", state.bytes)
                         .text("sha256", state.sha256.c_str())
                         .close()
                         .c_str());
    }
    const int violations = operatorSide->Violations();
    // The exit status is written as -1 when none was obtained.
    std::fprintf(out, "%s\n",
                 JsonObject(JsonObject::Spacing::Compact)
                     .text("event", "end")
                     .signedInteger("exitCode", exitCode.value_or(-1))
                     .signedInteger("violations", violations)
                     .close()
                     .c_str());
    std::fflush(out);
    // A bad scenario line outranks the other results, so it gives 2 even if the program failed as
    // well.
    if (badScenario) {
        return tvx::cli::kWrongUsage;
    }
    if (violations > 0) {
        std::fprintf(stderr, "feskar-demo: %d protocol violations at the Operator\n", violations);
    }
    // An exitCode without a value compares unequal to 0, so a program that did not end counts as
    // failed.
    return ok && exitCode == 0 && violations == 0 ? tvx::cli::kDone : tvx::cli::kFailed;
}

} // namespace feskardemo

// build/bin/jorrin-demo --out DIR [--firmware N] [--script FILE] [--png DIR]: runs build/bin/jorrin
// as a person would, against the simulated host and a simulated KST projector facing a plate of four
// targets. It writes DIR/host.jsonl (the host's transcript), DIR/projector.jsonl (the port calls),
// DIR/frame-N.svg (each accepted frame, N from 1) and with --png pictures of jorrin's shown dialogs
// after each step (step-NNN-K.png, NNN the step's line of the script), prints the transcript and last a
// summary line; exit 0 when every step held, every command answered 2 and the program ended with 0, 1
// otherwise (the summary names a failed step, what it expected and what came), 2 for bad usage or a bad
// script line (named on standard error).
#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/json/JsonObject.h"
#include "sim/common/ChildProgram.h"
#include "sim/orvalishost/HostScript.h"
#include "sim/orvalishost/OrvalisHost.h"
#include "tools/common/CommandLine.h"
#include "tools/common/DialogView.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tvx::JsonObject;

// Numbers start at 1. The clean-up in writeScenario and the count in run both depend on this name
// pattern, so a change here needs the same change in the clean-up's test.
fs::path framePath(const fs::path& out, unsigned number) {
    return out / ("frame-" + std::to_string(number) + ".svg");
}

// A JSON string of the text, quoted and escaped.
std::string jsonText(const std::string& text) {
    // Builds a one-member object and cuts the value out of it: the first 5 characters are {"t":
    // and the last is the closing brace, hence size - 6. For ab the object has 10 characters, and
    // the 4 taken from position 5 are the quoted ab. This needs compact spacing, as a blank after
    // the colon would shift the cut.
    const std::string object = JsonObject(JsonObject::Spacing::Compact).text("t", text.c_str()).close();
    return object.substr(5, object.size() - 6);
}

// The scenario of this run; what an earlier run left (the port log is appended to, the frames are
// numbered from 1) goes first.
void writeScenario(const fs::path& out, unsigned firmware) {
    // The error code picks the overloads that do not throw, so a missing port log or an unreadable
    // folder does not stop the run.
    std::error_code ignored;
    fs::remove(out / "projector.jsonl", ignored);
    // Names are gathered first and removed afterwards, because it is unspecified whether a
    // directory iterator notices entries deleted while it walks.
    std::vector<fs::path> frames;
    for (const auto& entry : fs::directory_iterator(out, ignored)) {
        const std::string name = entry.path().filename().string();
        // The prefix has 6 characters and the suffix 4, so a size above 10 means something stands
        // between them, and the first non-digit must be the suffix's dot. In frame-12.svg that is
        // position 8 = 12 - 4, a match; in frame-1a.svg it is 7, not 8, so the file stays.
        if (name.starts_with("frame-") && name.ends_with(".svg") && name.size() > 10 &&
            name.find_first_not_of("0123456789", 6) == name.size() - 4) {
            frames.push_back(entry.path());
        }
    }
    for (const fs::path& frame : frames) {
        fs::remove(frame, ignored);
    }
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the program is started. The targets are the points A to D of writeAlignment, in the
    // same order and units; change both together.
    std::ofstream(out / "scenario.json")
        << R"({"adapters":[{"id":"0x100000001","type":2,"name":"LAN 1","gateways":[{"address":"0xC0A80064",)"
        << R"("name":"Hall 3","ports":[1]}]}],"kst":[{"port":1,"address":1,"firmware":)" << firmware
        << R"(,"serial":"KST00001","pose":{"rotation":[1,0,0,0,1,0,0,0,1],"translation":[0,0,-2000]},)"
        << R"("targets":[[-600,-400,0],[700,-300,0],[500,600,0],[-400,500,0]]}],"log":)"
        << jsonText((out / "projector.jsonl").string()) << R"(,"frames":)" << jsonText(out.string()) << "}\n";
}

// The four targets in millimetres with their approximate device angles.
void writeAlignment(const fs::path& data) {
    // The angles fit the scenario's pose, 2000 mm from the plate without rotation: Phi goes with X
    // and Theta with Y. For A, atan(-600/2000) is about -16.7 degrees, against the -16.6 given
    // here.
    std::ofstream(data / "Alignment.txt") << "[A]\nX=-600\nY=-400\nZ=0\nPhi=-16.6\nTheta=-11.4\n"
                                             "[B]\nX=700\nY=-300\nZ=0\nPhi=19.4\nTheta=-8.4\n"
                                             "[C]\nX=500\nY=600\nZ=0\nPhi=14.1\nTheta=16.8\n"
                                             "[D]\nX=-400\nY=500\nZ=0\nPhi=-11.2\nTheta=14.0\n";
}

constexpr tvx::sim::Millis kBound(30000); // each step's wait for its answer, and the program's end

// Prepares the files, starts host and program, plays the script and then builds the summary from
// the host's frames and the files on disk. Setup errors and bad script lines throw and give no
// summary; a failed step just clears ok, so its summary is still printed.
int run(fs::path out, unsigned firmware, const std::string& scriptPath, tvx::cli::DialogView& view) {
    // Opened before anything is cleaned up, so an unreadable script leaves the files of an earlier
    // run untouched.
    std::ifstream script(scriptPath);
    if (!script) {
        throw std::runtime_error("cannot read " + scriptPath);
    }
    // The path is handed to another program through the scenario and the environment, so it must
    // not depend on a working directory.
    out = fs::absolute(out);
    const fs::path data = out / "drives" / "C" / "Orvalis Data";
    std::error_code error;
    // Also makes the output folder itself, which writeScenario needs. The error code is tested
    // instead of the result, which is false as well when the folders already exist.
    fs::create_directories(data, error);
    if (error) {
        throw std::runtime_error("cannot make " + data.native());
    }
    writeScenario(out, firmware);
    writeAlignment(data);

    tvx::sim::HostConfig config;
    config.instruments = {{0, "KST 1", 2, 154}};
    // Must exist before the program is started, because its port goes into the program's command
    // line.
    tvx::sim::OrvalisHost host(config);
    // The program is taken from the folder of this executable, whatever the working directory or
    // the search path.
    const fs::path jorrin = fs::canonical("/proc/self/exe").parent_path() / "jorrin";
    tvx::ProgramPictures::Environment environment{{"TVX_DRIVE_ROOT", (out / "drives").string()},
                                                  {"TVX_SETTINGS_DIR", out.string()},
                                                  {"TVX_QUORIX_SCENARIO", (out / "scenario.json").string()}};
    if (std::string why; !view.StartForProgram(environment, why)) {
        throw std::runtime_error(why);
    }
    // Declared after the host, so it is destroyed before the host it talks to.
    tvx::sim::ChildProgram child(jorrin.string(),
                                 {"-ovhost", "127.0.0.1:" + std::to_string(host.Port()), "-ovindex", "0"},
                                 environment, "");
    view.ProgramStarted();
    // Declared before the runner, which gets the raw pointer, so the file is closed after the
    // runner is gone.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> transcript(std::fopen((out / "host.jsonl").c_str(), "w"),
                                                               &std::fclose);
    tvx::sim::HostScript runner(host, &child, kBound, transcript.get());
    std::fprintf(stderr, "jorrin-demo: running jorrin; each step of %s waits up to %lld s for its answer\n",
                 scriptPath.c_str(), static_cast<long long>(kBound.count() / 1000));
    bool ok = true;
    int failedStep = 0;
    std::string line;
    // Comments and blank lines are counted too, so the number is the line an editor shows: a first
    // step below one comment line is step 2. The loop ends at the first failed step.
    for (int number = 1; ok && std::getline(script, line); ++number) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        // Cannot be npos, since a character that is not blank was found above. Dropping the
        // carriage return lets scripts with Windows line ends work.
        const std::size_t last = line.find_last_not_of(" \t\r");
        const std::string step = line.substr(first, last - first + 1);
        bool badLine = false;
        ok = runner.Run(step, badLine);
        // Comes before the test of ok, so a failed step is pictured too, while a bad line is not.
        if (!badLine) {
            view.After(number);
        }
        const tvx::sim::HostScript::Failure& failure = runner.LastFailure();
        if (badLine) {
            throw tvx::cli::UsageError(scriptPath + " line " + std::to_string(number) +
                                       ": bad step: expected " + failure.expected + ", came \"" +
                                       failure.came + "\"");
        }
        if (!ok) {
            // Lines count from 1, so 0 can stand for no failed step in the summary.
            failedStep = number;
            std::fprintf(stderr, "jorrin-demo: line %d (%s) failed: expected %s, came %s\n", number,
                         step.c_str(), failure.expected.c_str(), failure.came.c_str());
        }
    }
    runner.Flush();
    // After a failed step the host hangs up, so that the program ends without waiting for the rest.
    if (!ok) {
        host.CloseConnection();
    }
    // A wait of zero just asks whether the program has ended already, so the message about waiting
    // appears when there is something to wait for.
    std::optional<int> exit = child.WaitExit(tvx::sim::Millis(0));
    if (!exit) {
        std::fprintf(stderr, "jorrin-demo: waiting up to %lld s for jorrin to exit\n",
                     static_cast<long long>(kBound.count() / 1000));
        exit = child.WaitExit(kBound);
        if (!exit) {
            std::fprintf(stderr, "jorrin-demo: jorrin did not exit within %lld s\n",
                         static_cast<long long>(kBound.count() / 1000));
        }
    }

    // A completion carries a request id but not the command's text, so the texts are kept by id as
    // the frames are walked in order. An id without an earlier command gives an empty text.
    std::map<std::uint32_t, std::string> commands;
    std::vector<JsonObject> completions;
    std::string transform = "null";
    for (const tvx::sim::HostFrame& frame : host.Frames()) {
        if (const auto* command = dynamic_cast<const OVIPCommand*>(frame.packet.get())) {
            commands[frame.requestId] = command->command.str();
        } else if (const auto* done = dynamic_cast<const OVIPProcessCompleted*>(frame.packet.get())) {
            completions.push_back(JsonObject(JsonObject::Spacing::Compact)
                                      .text("command", commands[frame.requestId].c_str())
                                      .signedInteger("code", done->code));
            // One other code fails the run, yet the walk goes on so that the summary lists the
            // remaining completions.
            ok = ok && done->code == 2;
        } else if (const auto* list = dynamic_cast<const OVIPNetworkElementList*>(frame.packet.get());
                   list != nullptr && list->elements.GetSize() > 0) {
            // Rows of the first element's matrix. A later list that is not empty replaces the
            // result of an earlier one.
            std::vector<std::vector<double>> rows;
            for (const auto& row : list->elements[0]->transform.M) {
                rows.emplace_back(std::begin(row), std::end(row));
            }
            // Cuts the array out as jsonText does: 5 characters for {"m": in front, and the
            // closing brace below. Without such a list the text stays null.
            transform = JsonObject(JsonObject::Spacing::Compact).rows("m", rows).close().substr(5);
            transform.pop_back();
        }
    }
    // The pictures in the order the projector accepted the frames.
    std::string svg = "[";
    // Counts up to the first missing number, which is why writeScenario must have removed the
    // pictures of earlier runs.
    unsigned frames = 0;
    while (fs::exists(framePath(out, frames + 1))) {
        // The old count decides on the comma, and the increment then makes it the number of the
        // picture just found: at 0 no comma is added and frame-1 is listed next.
        svg += frames++ > 0 ? "," : "";
        svg += jsonText(framePath(out, frames).string());
    }
    svg += "]";
    const fs::path part = data / "Wing.txt";
    // A program that did not exit in time fails the run as well; the summary then gives its exit
    // as -1.
    ok = ok && exit.has_value() && *exit == 0;
    JsonObject summary(JsonObject::Spacing::Compact);
    summary.text("event", "summary")
        .boolean("ok", ok)
        .objects("completions", completions)
        .raw("partFile", fs::exists(part) ? jsonText(part.string()) : "null")
        .raw("transform", transform)
        .integer("frames", static_cast<std::uint64_t>(frames))
        .raw("svg", svg)
        .signedInteger("exit", exit.value_or(-1));
    // The loop stopped at the failed step, so the runner's last failure still belongs to it.
    if (failedStep > 0) {
        summary.signedInteger("failedStep", failedStep)
            .text("expected", runner.LastFailure().expected.c_str())
            .text("came", runner.LastFailure().came.c_str());
    }
    tvx::cli::PrintLine(summary);
    return ok ? tvx::cli::kDone : tvx::cli::kFailed;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "jorrin-demo"};
    tvx::cli::Describe(
        app,
        "Runs build/bin/jorrin as a person would against the simulated host and a simulated KST "
        "projector facing a plate of four targets: writes DIR/host.jsonl (the host's "
        "transcript), DIR/projector.jsonl (the port calls) and DIR/frame-N.svg (each accepted "
        "frame), prints the transcript and last a summary line; exit 1 when a step failed, a "
        "command answered other than 2 or the program did not end with 0.",
        "jorrin-demo --out jorrin-run --script samples/jorrin/demo.script");
    std::string out;
    unsigned firmware = 215;
    std::string script = JORRIN_DEMO_SCRIPT;
    app.add_option("--out", out, "the folder of the run's files (made when missing)")
        ->required()
        ->check(CLI::Validator(
            [](std::string& folder) {
                // CLI11 takes a returned text as the error and an empty one as acceptance.
                return folder.empty() ? std::string("an empty folder name") : std::string();
            },
            "", ""))
        ->type_name("DIR");
    app.add_option("--firmware", firmware, "the simulated projector's firmware version")
        ->check(CLI::Range(0, 65535));
    // CLI11 checks values given by the user, not the default, so run tests again whether the
    // script can be opened.
    app.add_option("--script", script, "the host's steps (orvalis-host-sim's script lines)")
        ->check(CLI::ExistingFile);
    tvx::cli::DialogView view;
    view.AddOption(app);
    // The lambda captures by reference because the options get their values when the arguments are
    // parsed, after it has been made.
    return tvx::cli::Run(app, argc, argv, [&] { return run(out, firmware, script, view); });
}

// jorrin-device --scenario FILE [--svg OUT] [--data DIR] [--answers LIST] [--choose ROW] COMMAND...
// Runs the KST program's device layer in-process on the simulated device framework and projectors
// (real projector library), logged on to an in-process simulated host. Message boxes are answered
// from --answers (names such as "ok,yes"); the choosers end with OK on row --choose, else Cancel.
// --data DIR holds the drive letters ("C:\Orvalis Data\..." is DIR/C/Orvalis Data/...).
// A PACKET is the fields JSON the host's transcript prints, or @FILE holding it. Prints JSON Lines;
// exit 0, 1 when a command gave false, 2 for bad usage.
#include "platform/win32/MessageSink.h"
#include "tools/common/CommandLine.h"
#include "tools/jorrin-device/DeviceSession.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Message box answers by name, separated by commas.
const CLI::Validator& answerNames() {
    static const CLI::Validator validator(
        [](std::string& text) -> std::string {
            std::size_t start = 0;
            while (start <= text.size()) {
                const std::size_t comma = std::min(text.find(',', start), text.size());
                const std::string name = text.substr(start, comma - start);
                if (tvx::MessageSink::AnswerFromName(name) == 0) {
                    return "\"" + name + "\" is no answer (ok, cancel, abort, retry, ignore, yes, no)";
                }
                start = comma + 1;
            }
            return {};
        },
        "", "");
    return validator;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "jorrin-device"};
    tvx::cli::Describe(
        app,
        "Runs the KST program's device layer on simulated projectors, logged on to a simulated host, one "
        "command after the other (jorrin-device [OPTIONS] COMMAND...), and prints what each caused as JSON "
        "Lines. Commands: connect, colour C, intensity P, radius R, timeout S, filter T V, mode new|add, "
        "align-path P, project-path P, cross, scan THETA PHI NAME, manual PACKET DRIVER-SCRIPT, auto-align, "
        "remeasure, zero, restore, request PACKET, file P, list; a PACKET is the fields JSON the host "
        "prints, "
        "or @FILE holding it.",
        "build/bin/jorrin-device --scenario samples/jorrin/hall.json --svg /tmp/cross.svg --data /tmp/jorrin "
        "connect cross");
    JorrinDevice::Options options;
    app.add_option("--scenario", options.scenarioPath,
                   "the device framework's scenario (JSON) with the projectors")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_option("--svg", options.svgPath, "a picture of the last frame a projector accepted");
    app.add_option("--data", options.dataFolder,
                   "the folder of the drive letters (C:\\Orvalis Data\\... is DIR/C/Orvalis Data/...)");
    app.add_option("--answers", options.answers, "the message boxes' answers in turn, such as ok,yes")
        ->check(answerNames());
    app.add_option("--choose", options.choose,
                   "the row the choosers pick with OK (without it they end with Cancel)")
        ->check(CLI::Range(0, 1000));
    // The options come first; the first other word begins the commands, which are taken as they
    // stand (a packet's JSON would otherwise be split as a list).
    app.prefix_command();
    return tvx::cli::Run(app, argc, argv, [&] {
        const std::vector<std::string> commands = app.remaining();
        if (std::ranges::any_of(commands,
                                [](const std::string& word) { return word == "-h" || word == "--help"; })) {
            throw CLI::CallForHelp();
        }
        if (commands.empty()) {
            throw tvx::cli::UsageError("no command");
        }
        if (commands.front().starts_with('-')) {
            throw tvx::cli::UsageError("unknown option " + commands.front());
        }
        JorrinDevice::DeviceSession session(options);
        bool failed = false;
        for (std::size_t at = 0; at < commands.size();) {
            failed = !session.Run(commands, at) || failed;
        }
        return failed ? tvx::cli::kFailed : tvx::cli::kDone;
    });
}

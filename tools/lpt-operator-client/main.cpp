// lpt-operator-client [--computer NAME] [--offline] [--target 0|1] [--units 0|1]
//                     [--filter angle:A|points:N|distance:D] [--fields PART,OFFPART,OFFTOOL] STEP...
// Runs Feskar's LPT Operator client step by step and prints JSON Lines: what the client asks of
// the program (status, caption, progress, msgbox, beep, transform, file) and after each step a
// result. Host data comes from JSON files (HostDataFile.h); save and load write and read the
// client's settings record.
// Exit 0; 1 a step failed (the steps after it do not run); 2 bad usage.
#include "platform/hostlink/GetMyHostname.h"
#include "platform/json/JsonObject.h"
#include "platform/rudave/ProgressJournal.h"
#include "projector_apps/common/FilterSettings.h"
#include "tools/common/CommandLine.h"
#include "tools/lpt-operator-client/ClientSession.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// "angle:A", "points:N" or "distance:D" into the client's filter settings.
void SetFilter(const std::string& text, FilterSettings& filter) {
    // Without a colon, kind becomes the whole text, so a bare "angle" would look valid; the npos
    // test below refuses it.
    const std::size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    if (colon == std::string::npos || (kind != "angle" && kind != "points" && kind != "distance")) {
        throw CLI::ValidationError("--filter", "takes angle:A, points:N or distance:D, not " + text);
    }
    double number = 0;
    try {
        // A number that does not parse is reported as a validation error of --filter, so the user
        // sees which option was wrong.
        number = tvx::cli::ParseNumber(std::string_view(text).substr(colon + 1));
    } catch (const std::invalid_argument& error) {
        throw CLI::ValidationError("--filter", error.what());
    }
    if (kind == "angle") {
        filter.m_filterType = FilterSettings::kMinAngle;
        filter.m_minAngle = number;
    } else if (kind == "points") {
        // Checked before the cast, since converting a double outside the range of int is
        // undefined. 5 passes; -1, 2.5 and NaN do not, and the filter is still unchanged when the
        // error is thrown.
        if (number < 0 || number > 1e9 || number != std::floor(number)) {
            throw CLI::ValidationError("--filter", "points:N takes a whole number of points up to 1e9");
        }
        filter.m_filterType = FilterSettings::kNumPoints;
        filter.m_numPoints = static_cast<int>(number);
    } else {
        filter.m_filterType = FilterSettings::kMinDistance;
        filter.m_minDistance = number;
    }
}

// "PART,OFFPART,OFFTOOL" into the program's three file name fields (the last takes the rest).
void SetFields(const std::string& text, tvx::feskar::RecordingProgram& program) {
    const std::size_t first = text.find(',');
    // The second search runs only if the first found a comma: npos + 1 wraps to 0 and would search
    // from the start again. Either comma missing leaves second at npos, so one test covers both.
    const std::size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos) {
        throw CLI::ValidationError("--fields", "takes PART,OFFPART,OFFTOOL (names may be empty)");
    }
    program.projectorPartField = CString(text.substr(0, first));
    // For "Wing.xml,," the commas are at 8 and 9, so the length is 0 and the offline part is
    // empty. The tool starts at 10, the end of the text, which substr allows and returns as empty.
    // "a,b,c,d" gives the tool "c,d".
    program.offlinePartField = CString(text.substr(first + 1, second - first - 1));
    program.offlineToolField = CString(text.substr(second + 1));
}

// The command line's steps, each with its argument where it takes one.
std::vector<std::pair<std::string, std::string>> StepsOf(const std::vector<std::string>& words) {
    // The whole list is checked before the first step runs, so a misspelt last word is refused
    // before the client has connected or saved anything.
    std::vector<std::pair<std::string, std::string>> steps;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& step = words[i];
        bool takesArgument = false;
        if (!tvx::feskar::ClientSession::KnownStep(step, takesArgument)) {
            throw tvx::cli::UsageError("unknown step " + step);
        }
        if (takesArgument && i + 1 == words.size()) {
            throw tvx::cli::UsageError("the step " + step + " needs its argument");
        }
        // The increment consumes the next word as the argument without testing it as a step: "save
        // next" writes a file named next and does not project a layer.
        steps.emplace_back(step, takesArgument ? words[++i] : "");
    }
    return steps;
}

int RunSteps(tvx::feskar::ClientSession& session,
             const std::vector<std::pair<std::string, std::string>>& steps) {
    // Progress windows print their texts and bars; nothing cancels them.
    tvx::ScopedProgressAbortHook progress([&session](const tvx::ProgressReport& report, std::size_t) {
        // Boxes and beeps recorded before this progress report are printed ahead of it, as they
        // are for program events.
        session.FlushRecords();
        tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
        line.text("event", "progress");
        switch (report.kind) {
        case tvx::ProgressReport::Kind::title:
        case tvx::ProgressReport::Kind::message:
            line.text("text", report.text.c_str());
            break;
        case tvx::ProgressReport::Kind::progress:
            line.signedInteger("position", report.position).signedInteger("total", report.total);
            break;
        case tvx::ProgressReport::Kind::closed:
            line.boolean("closed", true);
            break;
        }
        tvx::cli::PrintLine(line);
        return false;
    });
    tvx::ProgressJournal::Instance().SetEcho(false);
    for (const auto& [step, argument] : steps) {
        const bool ok = session.Run(step, argument);
        // Printed before ok is tested, so a failed step still gets its result line.
        session.PrintResult(step, ok);
        if (!ok) {
            return tvx::cli::kFailed;
        }
    }
    return tvx::cli::kDone;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "lpt-operator-client"};
    tvx::cli::Describe(
        app,
        "Runs Feskar's LPT Operator client step by step and prints what it asks of the program "
        "and each step's result as JSON Lines.",
        "lpt-operator-client --filter points:5 --units 1 save /tmp/lpt-client.bin load "
        "/tmp/lpt-client.bin");
    // Created before the options because they write straight into its client and program; an
    // option that is not given leaves the value the session started with. The callbacks hold
    // references to it, so it must live until the run below is over.
    tvx::feskar::ClientSession session;
    std::string computer;
    std::vector<std::string> words;
    app.add_option("--computer", computer, "the computer the Operator runs on (default: this one)");
    app.add_flag_callback(
        "--offline", [&session] { session.client.m_offline = 1; }, "start in offline mode");
    // Bound directly to the client's field, with the check refusing values other than 0 and 1.
    app.add_option("--target", session.client.m_target, "0 the projector's part and tool, 1 the offline ones")
        ->check(CLI::IsMember({0, 1}));
    app.add_option("--units", session.client.m_units, "0 inches, 1 millimetres")
        ->check(CLI::IsMember({0, 1}));
    app.add_option_function<std::string>(
           "--filter", [&session](const std::string& text) { SetFilter(text, *session.client.m_filter); },
           "the ply filter and its value")
        ->type_name("angle:A|points:N|distance:D");
    app.add_option_function<std::string>(
           "--fields", [&session](const std::string& text) { SetFields(text, session.program); },
           "the program's projector part, offline part and offline tool fields")
        ->type_name("PART,OFFPART,OFFTOOL");
    // Takes a list of words, so steps and their arguments arrive mixed in one vector, in the order
    // typed. StepsOf pairs them up later.
    app.add_option(
           "step", words,
           "the steps in order: connect version next previous current pause resume cross fov autoalign "
           "browse-part, and set-part NAME, projection FILE, calibration FILE, save FILE, load FILE, "
           "wait MS")
        ->required();
    // The body needs the parsed values, so words and computer are read inside it and not while the
    // options are being declared.
    return tvx::cli::Run(app, argc, argv, [&] {
        const std::vector<std::pair<std::string, std::string>> steps = StepsOf(words);
        // Set before the steps so that connect finds it. An empty --computer counts as not given
        // and falls back to this computer's name.
        session.program.operatorComputer = computer.empty() ? GetMyHostname() : CString(computer);
        return RunSteps(session, steps);
    });
}

// orvalis-host-sim [--instrument I:NAME:TYPE]... [--collection NAME:G,...]... [--logon POLICY]
//                  [--timeout MS] [--transcript FILE] [SCRIPT|-] [-- PROGRAM ARG...]
// Plays the Orvalis host for an instrument program: listens on 127.0.0.1, starts the program (when
// one follows "--") with "-ovhost 127.0.0.1:PORT -ovindex I" appended, runs the script's steps and
// prints every frame and event as JSON Lines, ending with {"event":"end","ok":...,"failedStep":...}
// (a failed step with what it "expected" and what "came"). Standard error says once what it waits
// for and, when a step fails, why its wait ended.
#include "platform/json/JsonObject.h"
#include "sim/orvalishost/HostScript.h"
#include "tools/common/CommandLine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tvx::sim;

// Empty parts in the middle are kept but one at the end is not: "0::154" gives three parts,
// "0:Echo:" gives two, and an empty text gives none.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

// stoi() stops at the first character that is no digit, so the end check is what rejects "12x".
// Empty text and values outside int make it throw, which also gives nothing. A sign or leading
// space is accepted.
std::optional<int> wholeNumber(const std::string& text) {
    try {
        std::size_t end = 0;
        const int value = std::stoi(text, &end);
        return end == text.size() ? std::optional<int>(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "I:NAME:TYPE", I and TYPE whole numbers.
std::optional<HostInstrument> instrumentOf(const std::string& text) {
    const std::vector<std::string> parts = split(text, ':');
    // The size is checked before the parts are indexed. "0:Echo:154" gives index 0, name Echo and
    // type 154, while a colon within the name makes four parts and is rejected.
    const std::optional<int> index = parts.size() == 3 ? wholeNumber(parts[0]) : std::nullopt;
    const std::optional<int> type = parts.size() == 3 ? wholeNumber(parts[2]) : std::nullopt;
    if (!index || !type) {
        return std::nullopt;
    }
    // The option has no field for the kind, so the struct's own default is used.
    return HostInstrument{*index, parts[1], HostInstrument{}.kind, *type};
}

// Accepts any text, which is why its option has no check. "Main:A,B" gives the groups A and B.
// Without a colon, substr(0, npos) takes the whole text as the name and the groups stay empty.
HostCollection collectionOf(const std::string& text) {
    const std::size_t colon = text.find(':');
    HostCollection collection{text.substr(0, colon), {}};
    if (colon != std::string::npos) {
        collection.groups = split(text.substr(colon + 1), ',');
    }
    return collection;
}

// The refusals count matters only with the refuse policy; the other policies carry the default.
struct Logon {
    LogonPolicy policy;
    int refusals;
};

// accept, silent, drop or refuse:N.
std::optional<Logon> logonOf(const std::string& text) {
    if (text == "accept" || text == "silent" || text == "drop") {
        return Logon{text == "accept"   ? LogonPolicy::accept
                     : text == "silent" ? LogonPolicy::silent
                                        : LogonPolicy::drop,
                     HostConfig{}.refusals};
    }
    // The prefix is 7 characters long, so "refuse:2" leaves "2". "refuse:" alone fails as an empty
    // number, and "refuse:0" is valid and refuses no logon.
    const std::optional<int> refusals =
        text.starts_with("refuse:") ? wholeNumber(text.substr(7)) : std::nullopt;
    if (!refusals || *refusals < 0) {
        return std::nullopt;
    }
    return Logon{LogonPolicy::refuse, *refusals};
}

// A check of an option's text by the function that reads it.
template <class Read> CLI::Validator readableBy(Read read, const std::string& form) {
    // CLI11 takes an empty string from a validator as success and any other text as the error
    // message. The value read here is discarded; main() reads the text again once parsing is done.
    return CLI::Validator(
        [read, form](std::string& text) {
            return read(text) ? std::string() : "\"" + text + "\" is not " + form;
        },
        "", "");
}

// The program list must not be empty, as its first entry is the executable. The host must already
// be listening, because its port goes into the arguments, which follow the program's own.
std::unique_ptr<ChildProgram> startProgram(const std::vector<std::string>& program, const HostConfig& config,
                                           const OrvalisHost& host) {
    std::vector<std::string> arguments(program.begin() + 1, program.end());
    arguments.push_back("-ovhost");
    arguments.push_back("127.0.0.1:" + std::to_string(host.Port()));
    arguments.push_back("-ovindex");
    // Without any --instrument the program is given index 0.
    arguments.push_back(std::to_string(config.instruments.empty() ? 0 : config.instruments.front().index));
    std::vector<std::pair<std::string, std::string>> environment;
    // Gives the program a settings directory under the system's temporary one, unless the caller's
    // environment already sets the variable; a value set there, even an empty one, is left alone.
    if (std::getenv("TVX_SETTINGS_DIR") == nullptr) {
        environment.emplace_back("TVX_SETTINGS_DIR",
                                 (std::filesystem::temp_directory_path() / "tvx-orvalis-host-sim").string());
    }
    return std::make_unique<ChildProgram>(program.front(), arguments, environment, "");
}

// Runs the script's lines; the exit status.
int runScript(std::istream& script, HostScript& runner) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Counts blank and comment lines too, so that a reported number matches the line in the
        // script.
        ++number;
        // Trimming '\r' as well lets scripts with CRLF line ends run; getline() removes only the
        // '\n'.
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        const std::size_t last = line.find_last_not_of(" \t\r");
        bool badLine = false;
        if (runner.Run(line.substr(first, last - first + 1), badLine)) {
            continue;
        }
        // Printed before the two kinds of failure part, so the output gets its end line for a bad
        // line as well as for a step that ran and failed.
        runner.PrintEnd(false, number);
        const HostScript::Failure& failure = runner.LastFailure();
        // A line that cannot be understood is a usage error and leaves by exception; a step that
        // ran but did not get what it expected returns kFailed.
        if (badLine) {
            throw tvx::cli::UsageError("line " + std::to_string(number) + ": bad step: expected " +
                                       failure.expected + ", came \"" + failure.came + "\"");
        }
        std::cerr << "orvalis-host-sim: line " << number << ": expected " << failure.expected << ", came "
                  << failure.came << (failure.cause.empty() ? "" : " (" + failure.cause + ")") << '\n';
        return tvx::cli::kFailed;
    }
    runner.PrintEnd(true, 0);
    return tvx::cli::kDone;
}

} // namespace

int main(int argc, char** argv) {
    // Everything after the first "--" is the instrument program and its arguments, taken as they
    // stand (they may begin with '-').
    const int ownCount = static_cast<int>(std::find(argv, argv + argc, std::string_view("--")) - argv);
    // Without "--", ownCount equals argc and the min() keeps the start within argv, so the list is
    // empty. With argc = 5 and "--" at index 3, it holds argv[4] alone. A "--" with nothing after
    // it also means no program.
    const std::vector<std::string> program(argv + std::min(ownCount + 1, argc), argv + argc);

    CLI::App app{"", "orvalis-host-sim"};
    tvx::cli::Describe(app,
                       "Plays the Orvalis host for an instrument program on 127.0.0.1 (orvalis-host-sim "
                       "[OPTIONS] [SCRIPT] [-- PROGRAM ARG...]): starts the program with -ovhost "
                       "127.0.0.1:PORT -ovindex I appended, runs the script's steps and prints every frame "
                       "and event as JSON Lines.",
                       "build/bin/orvalis-host-sim --instrument 0:Echo:154 samples/hostlink/echo.script -- "
                       "build/bin/hostlink-echo-instrument");
    std::vector<std::string> instruments;
    std::vector<std::string> collections;
    std::string policy = "accept";
    int timeoutMs = 5000;
    std::string transcriptPath;
    std::string scriptPath = "-";
    // allow_extra_args(false) limits each use of the option to one value; otherwise a script path
    // that follows would be taken as another instrument.
    app.add_option("--instrument", instruments,
                   "an instrument the host offers, I:NAME:TYPE (index, name, type); the first one's index "
                   "goes to the program")
        ->check(readableBy(instrumentOf, "I:NAME:TYPE"))
        ->allow_extra_args(false);
    app.add_option("--collection", collections,
                   "a collection with its groups, NAME:G,...; the first is the active one")
        ->allow_extra_args(false);
    app.add_option("--logon", policy,
                   "how the host answers logons: accept, refuse:N (the first N), silent (never) or drop "
                   "(closes instead of confirming the packet socket)")
        ->check(readableBy(logonOf, "accept, refuse:N, silent or drop"));
    // The upper limit is one day: 24 * 60 * 60 * 1000 milliseconds.
    app.add_option("--timeout", timeoutMs, "milliseconds a step waits for the instrument")
        ->check(CLI::Range(0, 86400000));
    app.add_option("--transcript", transcriptPath, "a file that gets every printed line too");
    app.add_option("SCRIPT", scriptPath,
                   "the steps, one a line, or - for standard input: logon, signon, command, projector, "
                   "cal (and their -nowait forms), send, raw, raw-frame, expect, expect-none, wait, close, "
                   "wait-exit");
    // Passing ownCount instead of argc hides "--" and the program's arguments from the option
    // parser.
    return tvx::cli::Run(app, ownCount, argv, [&] {
        HostConfig config;
        for (const std::string& text : instruments) {
            // The option's check has already read this text with the same function, so the
            // optional holds a value here. The same goes for the policy below, whose default
            // "accept" is readable too.
            config.instruments.push_back(*instrumentOf(text));
        }
        for (const std::string& text : collections) {
            config.collections.push_back(collectionOf(text));
        }
        const Logon logon = *logonOf(policy);
        config.policy = logon.policy;
        config.refusals = logon.refusals;
        std::ifstream scriptFile;
        // Opened before the host exists, so an unreadable script ends the run before anything
        // listens or is started.
        if (scriptPath != "-") {
            scriptFile.open(scriptPath);
            if (!scriptFile) {
                throw tvx::cli::UsageError("cannot read " + scriptPath);
            }
        }
        // Declared ahead of the runner that writes to it, so it is closed after the runner is
        // gone. A null pointer is not passed to fclose(). Mode "w" empties an existing file.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> transcript(
            transcriptPath.empty() ? nullptr : std::fopen(transcriptPath.c_str(), "w"), &std::fclose);
        if (!transcriptPath.empty() && transcript == nullptr) {
            throw std::runtime_error("cannot write " + transcriptPath);
        }

        // The order matters: the program needs the host's port, and the runner refers to both host
        // and child. Destruction goes the other way round, so neither disappears while the runner
        // exists.
        OrvalisHost host(config);
        std::cerr << "orvalis-host-sim: listening on 127.0.0.1:" << host.Port()
                  << ", waiting for the instrument program" << std::endl;
        const std::unique_ptr<ChildProgram> child =
            program.empty() ? nullptr : startProgram(program, config, host);
        HostScript runner(host, child.get(), tvx::sim::Millis(timeoutMs), transcript.get());
        // With no child there is no command line to carry the port, so it is printed as an event
        // for whoever starts the instrument program separately.
        if (!child) {
            runner.PrintEvent(tvx::JsonObject(tvx::JsonObject::Spacing::Compact)
                                  .text("event", "listening")
                                  .integer("port", host.Port())
                                  .close());
        }
        return runScript(scriptPath == "-" ? std::cin : scriptFile, runner);
    });
}

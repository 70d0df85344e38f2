// kst-projector-sim [--device ADDR[:FIRMWARE[:SERIAL]]]... [--local-time YYYY-MM-DDTHH:MM:SS] COMMAND [,
// COMMAND]... Runs each command on one bus of simulated KST projectors and a manual clock, printing JSON
// Lines. Exit 0 when every command succeeded, 1 when one failed or the bus saw a protocol violation, 2 for
// wrong usage.
#include "platform/win32/LocalTime.h"
#include "tools/common/CommandLine.h"
#include "tools/kst-projector-sim/CommandWords.h"
#include "tools/kst-projector-sim/ToolSession.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Turns one command line into one ToolSession and an exit code. The options are parsed first, then
// the callback fixes the local time if one was given, puts the devices on the bus and runs the
// commands in the order written. That order matters: a command can reach only what was set up
// before it. A failed command does not end the run, and a protocol violation is reported once the
// commands are through.
const char kCommands[] =
    "commands (the words after the options; \",\" ends a command, standing alone or ending a word;\n"
    "a command \"-\" reads commands from standard input, one a line):\n"
    "  transact ADDR HEX REPLYLENGTH [TIMEOUTMS] | read ADDR DSP BYTES | write ADDR DSP HEX\n"
    "  param defaults FW | param show | param set KEY=VALUE... | param save FILE | param load FILE\n"
    "  | param get | param write\n"
    "  sim hold-mutex MS | sim not-ready ADDR N | sim fault ADDR no-answer|damaged|nak|decode CMD|DSP "
    "[COUNT]\n"
    "  | sim key ADDR KEY FOCUS [COUNT] | sim target ADDR PHI THETA | sim word ADDR DSP INDEX VALUE\n"
    "  | sim image ADDR DSP FILE | sim set ADDR KEY=VALUE... | sim state ADDR | sim frame ADDR\n"
    "  detect FIRST COUNT [CAPACITY] | open ADDR | close | version | info [cached] | status | status-ex\n"
    "  | remote | tracking | mainboard | checksums | table lin-phi|lin-theta|state-phi|state-theta|geo\n"
    "  | dump a|b|param FILE | track PHI THETA [KEY=VALUE...] | track-poll [MAX] | stop | reset\n"
    "  | watchdog VALUE | firmware FILE | frame HEX | trajectory FILE [older=0|1] [clip=0|1] [timing=R]\n"
    "  | text PHI THETA RADIUS COLOUR ROTATION [TEXT...]\n";

// YYYY-MM-DDTHH:MM:SS as a calendar time; std::invalid_argument when the text is not one.
SYSTEMTIME ParseLocalTime(const std::string& text) {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int length = 0;
    // The %n is not counted in the 6 and stays 0 if the scan stops early. Comparing both lengths
    // refuses short fields and trailing text: "2024-2-29T23:59:59" yields six numbers but has 18
    // characters, and with an "x" behind it the size is 19 but the length 18.
    if (std::sscanf(text.c_str(), "%4u-%2u-%2uT%2u:%2u:%2u%n", &year, &month, &day, &hour, &minute, &second,
                    &length) != 6 ||
        text.size() != 19 || length != 19 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 59) {
        throw std::invalid_argument("\"" + text + "\" is not a time YYYY-MM-DDTHH:MM:SS");
    }
    // The 0 in third place is the day of the week, which is not worked out here; the last 0 is the
    // milliseconds.
    return SYSTEMTIME{static_cast<WORD>(year),
                      static_cast<WORD>(month),
                      0,
                      static_cast<WORD>(day),
                      static_cast<WORD>(hour),
                      static_cast<WORD>(minute),
                      static_cast<WORD>(second),
                      0};
}

// Runs the commands of the command line, and those of standard input in place of "-"; false when
// one failed.
bool RunAll(KstProjectorSim::ToolSession& session, const std::vector<std::string>& words) {
    bool ok = true;
    for (const std::vector<std::string>& command : KstProjectorSim::SplitCommands(words)) {
        if (command != std::vector<std::string>{"-"}) {
            // Run stands left of && so that a command still runs after an earlier one has failed.
            ok = session.Run(command) && ok;
            continue;
        }
        // A line is one command and is run before the next is read. It does not pass through
        // SplitCommands, and a line "-" goes to Run like other commands.
        for (std::string line; std::getline(std::cin, line);) {
            if (line.find_first_not_of(" \t\r") != std::string::npos) {
                ok = session.Run(KstProjectorSim::SplitWords(line)) && ok;
            }
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "kst-projector-sim"};
    tvx::cli::Describe(app, "Runs commands on a bus of simulated KST projectors and prints JSON Lines.",
                       "kst-projector-sim --device 3:216:KS000123 open 3, info, status, close");
    // Comes after Describe because it puts the command list in front of the footer the app has by
    // then.
    app.footer(std::string(kCommands) + "\n" + app.get_footer());
    std::vector<std::string> devices;
    std::string localTime;
    std::vector<std::string> words;
    // Without allow_extra_args(false) a vector option would also swallow the words after its
    // value, as "open 3" in "--device 3 open 3".
    app.add_option("--device", devices,
                   "a projector on the bus: address, firmware (default 216), serial number")
        ->type_name("ADDR[:FIRMWARE[:SERIAL]]")
        ->allow_extra_args(false)
        ->default_str("");
    app.add_option("--local-time", localTime, "the clock's local time (default: the computer's)")
        ->type_name("YYYY-MM-DDTHH:MM:SS")
        ->check(tvx::cli::ReadableBy([](const std::string& text) { ParseLocalTime(text); }));
    app.add_option("command", words, "the commands and their words (see below)")
        ->required()
        ->type_name("WORD")
        ->default_str("");
    return tvx::cli::Run(app, argc, argv, [&] {
        // Declared before the session, so the fixed time outlasts it.
        std::optional<tvx::ScopedLocalTime> clock;
        if (!localTime.empty()) {
            clock.emplace(ParseLocalTime(localTime));
        }
        KstProjectorSim::ToolSession session(std::cout);
        for (const std::string& device : devices) {
            session.AddDevice(device);
        }
        const bool ok = RunAll(session, words);
        // Flushed before the throw below, so the JSON Lines are out ahead of the error message.
        std::cout.flush();
        // A violation outranks the result of the commands: the run fails even when ok is true.
        if (const std::optional<std::string>& violation = session.FirstViolation()) {
            throw std::runtime_error("the bus saw a protocol violation: " + *violation);
        }
        return ok ? tvx::cli::kDone : tvx::cli::kFailed;
    });
}

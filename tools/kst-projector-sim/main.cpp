// kst-projector-sim [--device ADDR[:FIRMWARE[:SERIAL]]]... [--local-time YYYY-MM-DDTHH:MM:SS] COMMAND...
// Runs each command (one argument each; "-" reads more from standard input, one a line) on one bus of
// simulated KST projectors and a manual clock, printing JSON Lines. Exit 0 when every command
// succeeded, 1 when one failed, 2 for bad usage, 3 when the bus saw a protocol violation.
#include "platform/win32/LocalTime.h"
#include "tools/kst-projector-sim/CommandWords.h"
#include "tools/kst-projector-sim/ToolSession.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

namespace {

int Usage(const std::string& why) {
    std::cerr << "kst-projector-sim: " << why << "\n"
              << "usage: kst-projector-sim [--device ADDR[:FIRMWARE[:SERIAL]]]... "
                 "[--local-time YYYY-MM-DDTHH:MM:SS] COMMAND...\n";
    return 2;
}

// YYYY-MM-DDTHH:MM:SS as a calendar time; nothing when the text is not one.
std::optional<SYSTEMTIME> ParseLocalTime(const char* text) {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int length = 0;
    if (std::sscanf(text, "%4u-%2u-%2uT%2u:%2u:%2u%n", &year, &month, &day, &hour, &minute, &second,
                    &length) != 6 ||
        text[length] != '\0' || length != 19 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 59) {
        return std::nullopt;
    }
    return SYSTEMTIME{static_cast<WORD>(year),
                      static_cast<WORD>(month),
                      0,
                      static_cast<WORD>(day),
                      static_cast<WORD>(hour),
                      static_cast<WORD>(minute),
                      static_cast<WORD>(second),
                      0};
}

} // namespace

int main(int argc, char** argv) {
    KstProjectorSim::ToolSession session(std::cout);
    std::optional<tvx::ScopedLocalTime> localTime;
    bool failed = false;
    try {
        int i = 1;
        for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
            if (i + 1 >= argc) {
                return Usage(std::string("missing value of ") + argv[i]);
            }
            if (std::strcmp(argv[i], "--device") == 0) {
                session.AddDevice(argv[++i]);
            } else if (std::strcmp(argv[i], "--local-time") == 0) {
                const auto time = ParseLocalTime(argv[++i]);
                if (!time) {
                    return Usage(std::string("bad local time ") + argv[i]);
                }
                localTime.emplace(*time);
            } else {
                return Usage(std::string("unknown option ") + argv[i]);
            }
        }
        if (i == argc) {
            return Usage("no command");
        }
        for (; i < argc; ++i) {
            if (std::strcmp(argv[i], "-") != 0) {
                failed = !session.Run(argv[i]) || failed;
                continue;
            }
            for (std::string line; std::getline(std::cin, line);) {
                if (line.find_first_not_of(" \t\r") != std::string::npos) {
                    failed = !session.Run(line) || failed;
                }
            }
        }
    } catch (const KstProjectorSim::UsageError& error) {
        std::cout.flush();
        return Usage(error.what());
    }
    return session.SawViolation() ? 3 : failed ? 1 : 0;
}

// kst-projector-sim [--device ADDR[:FIRMWARE[:SERIAL]]]... [--local-time YYYY-MM-DDTHH:MM:SS] COMMAND...
// Runs each command (one argument each; "-" reads more from standard input, one a line) on one bus of
// simulated KST projectors and a manual clock, printing JSON Lines. Exit 0 when every command
// succeeded, 1 when one failed, 2 for bad usage, 3 when the bus saw a protocol violation.
#include "tools/kst-projector-sim/CommandWords.h"
#include "tools/kst-projector-sim/ToolSession.h"

#include <cstring>
#include <iostream>
#include <regex>

namespace {

int Usage(const std::string& why) {
    std::cerr << "kst-projector-sim: " << why << "\n"
              << "usage: kst-projector-sim [--device ADDR[:FIRMWARE[:SERIAL]]]... "
                 "[--local-time YYYY-MM-DDTHH:MM:SS] COMMAND...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    KstProjectorSim::ToolSession session(std::cout);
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
                static const std::regex stamp(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})");
                if (!std::regex_match(argv[++i], stamp)) {
                    return Usage(std::string("bad local time ") + argv[i]);
                }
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

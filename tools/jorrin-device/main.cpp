// jorrin-device --scenario FILE [--svg OUT] [--data DIR] [--answers LIST] [--choose ROW] COMMAND...
// Runs the KST program's device layer in-process on the simulated device framework and projectors
// (real projector library), logged on to an in-process simulated host. Message boxes are answered
// from --answers (names such as "ok,yes"); the choosers end with OK on row --choose, else Cancel.
// --data DIR holds the drive letters ("C:\Orvalis Data\..." is DIR/C/Orvalis Data/...).
// Commands: connect, colour C, intensity P, radius R, timeout S, filter T V, mode new|add,
// align-path P, project-path P, cross, scan THETA PHI NAME, manual PACKET DRIVER-SCRIPT, auto-align,
// remeasure, zero, restore, request PACKET, file P, list. A PACKET is the fields JSON the host's
// transcript prints, or @FILE holding it. Prints JSON Lines; exit 0, 1 when a command gave false,
// 2 for bad usage.
#include "tools/jorrin-device/DeviceSession.h"

#include <cstring>
#include <iostream>

namespace {

int usage(const std::string& why) {
    std::cerr
        << "jorrin-device: " << why << "\n"
        << "usage: jorrin-device --scenario FILE [--svg OUT] [--data DIR] [--answers LIST] [--choose ROW] "
           "COMMAND...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    JorrinDevice::Options options;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (i + 1 >= argc) {
            return usage(std::string("missing value of ") + argv[i]);
        }
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--scenario") {
            options.scenarioPath = value;
        } else if (name == "--svg") {
            options.svgPath = value;
        } else if (name == "--data") {
            options.dataFolder = value;
        } else if (name == "--answers") {
            options.answers = value;
        } else if (name == "--choose") {
            try {
                options.choose = std::stoi(value);
            } catch (const std::exception&) {
                return usage("--choose takes a row number");
            }
        } else {
            return usage("unknown option " + name);
        }
    }
    if (options.scenarioPath.empty()) {
        return usage("--scenario is required");
    }
    const std::vector<std::string> words(argv + i, argv + argc);
    if (words.empty()) {
        return usage("no command");
    }
    try {
        JorrinDevice::DeviceSession session(options);
        bool failed = false;
        for (std::size_t at = 0; at < words.size();) {
            failed = !session.Run(words, at) || failed;
        }
        return failed ? 1 : 0;
    } catch (const JorrinDevice::UsageError& error) {
        return usage(error.what());
    } catch (const std::exception& error) {
        std::cerr << "jorrin-device: " << error.what() << "\n";
        return 2;
    }
}

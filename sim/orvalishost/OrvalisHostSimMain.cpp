// orvalis-host-sim [--instrument I:NAME:TYPE]... [--collection NAME:G,...]... [--logon POLICY]
//                  [--timeout MS] [--transcript FILE] [--launch PROGRAM ARG... --] [SCRIPT|-]
// Plays the Orvalis host for an instrument program: listens on 127.0.0.1, starts the program with
// "-ovhost 127.0.0.1:PORT -ovindex I" appended, runs the script's steps and prints every frame and
// event as JSON Lines, ending with {"event":"end","ok":...,"failedStep":...} (a failed step with
// what it "expected" and what "came").
// Exit 0 all steps held, 1 a step failed, 2 bad usage or a bad script line.
#include "platform/json/JsonObject.h"
#include "sim/orvalishost/HostScript.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tvx::sim;

int usage() {
    std::fprintf(stderr, "usage: orvalis-host-sim [--instrument I:NAME:TYPE]... [--collection NAME:G,...]... "
                         "[--logon accept|refuse:N|silent|drop] [--timeout MS] [--transcript FILE] "
                         "[--launch PROGRAM ARG... --] [SCRIPT|-]\n");
    return 2;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

bool parseInstrument(const std::string& text, HostInstrument& instrument) {
    const std::vector<std::string> parts = split(text, ':');
    if (parts.size() != 3 || parts[0].empty() || parts[2].empty()) {
        return false;
    }
    instrument.index = std::atoi(parts[0].c_str());
    instrument.name = parts[1];
    instrument.type = std::atoi(parts[2].c_str());
    return true;
}

bool parsePolicy(const std::string& text, HostConfig& config) {
    if (text == "accept" || text == "silent" || text == "drop") {
        config.policy = text == "accept"   ? LogonPolicy::accept
                        : text == "silent" ? LogonPolicy::silent
                                           : LogonPolicy::drop;
        return true;
    }
    if (text.rfind("refuse:", 0) == 0) {
        config.policy = LogonPolicy::refuse;
        config.refusals = std::atoi(text.c_str() + 7);
        return config.refusals >= 0;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    HostConfig config;
    Millis timeout(5000);
    std::string transcriptPath;
    std::vector<std::string> launch;
    std::string scriptPath = "-";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--instrument" && hasValue) {
            HostInstrument instrument;
            if (!parseInstrument(argv[++i], instrument)) {
                return usage();
            }
            config.instruments.push_back(instrument);
        } else if (arg == "--collection" && hasValue) {
            const std::string value = argv[++i];
            const std::size_t colon = value.find(':');
            HostCollection collection{value.substr(0, colon), {}};
            if (colon != std::string::npos) {
                collection.groups = split(value.substr(colon + 1), ',');
            }
            config.collections.push_back(collection);
        } else if (arg == "--logon" && hasValue) {
            if (!parsePolicy(argv[++i], config)) {
                return usage();
            }
        } else if (arg == "--timeout" && hasValue) {
            timeout = Millis(std::strtoll(argv[++i], nullptr, 10));
        } else if (arg == "--transcript" && hasValue) {
            transcriptPath = argv[++i];
        } else if (arg == "--launch" && hasValue) {
            while (++i < argc && std::string(argv[i]) != "--") {
                launch.push_back(argv[i]);
            }
            if (i >= argc || launch.empty()) {
                return usage();
            }
        } else if (i == argc - 1 && (arg == "-" || arg.rfind("--", 0) != 0)) {
            scriptPath = arg;
        } else {
            return usage();
        }
    }
    std::ifstream scriptFile;
    if (scriptPath != "-") {
        scriptFile.open(scriptPath);
        if (!scriptFile) {
            std::fprintf(stderr, "orvalis-host-sim: cannot read %s\n", scriptPath.c_str());
            return 2;
        }
    }
    std::istream& script = scriptPath == "-" ? std::cin : scriptFile;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> transcript(
        transcriptPath.empty() ? nullptr : std::fopen(transcriptPath.c_str(), "w"), &std::fclose);

    OrvalisHost host(config);
    std::unique_ptr<ChildProgram> child;
    if (!launch.empty()) {
        std::vector<std::string> arguments(launch.begin() + 1, launch.end());
        arguments.push_back("-ovhost");
        arguments.push_back("127.0.0.1:" + std::to_string(host.Port()));
        arguments.push_back("-ovindex");
        arguments.push_back(
            std::to_string(config.instruments.empty() ? 0 : config.instruments.front().index));
        std::vector<std::pair<std::string, std::string>> environment;
        if (std::getenv("TVX_SETTINGS_DIR") == nullptr) {
            environment.emplace_back(
                "TVX_SETTINGS_DIR",
                (std::filesystem::temp_directory_path() / "tvx-orvalis-host-sim").string());
        }
        try {
            child = std::make_unique<ChildProgram>(launch.front(), arguments, environment, "");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "orvalis-host-sim: %s\n", e.what());
            return 1;
        }
    }
    HostScript runner(host, child.get(), timeout, transcript.get());
    if (!child) {
        runner.PrintEvent(tvx::JsonObject(tvx::JsonObject::Spacing::Compact)
                              .text("event", "listening")
                              .integer("port", host.Port())
                              .close());
    }
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        const std::size_t last = line.find_last_not_of(" \t\r");
        bool badLine = false;
        if (!runner.Run(line.substr(first, last - first + 1), badLine)) {
            runner.PrintEnd(false, number);
            if (badLine) {
                std::fprintf(stderr, "orvalis-host-sim: line %d: bad step: expected %s, came \"%s\"\n",
                             number, runner.LastFailure().expected.c_str(),
                             runner.LastFailure().came.c_str());
                return 2;
            }
            return 1;
        }
    }
    runner.PrintEnd(true, 0);
    return 0;
}

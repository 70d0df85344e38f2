// lpt-operator-sim [--port N] [--db DIR] [--login FILE] [--report-path PATH] [--job NAME]
//                  [--units mm|in] [--script FILE] [--timeout S]
// Plays the LPT Operator program for one client on 127.0.0.1 and prints JSON Lines: first
// {"event":"listening","port":N}, then every line in and out, database checks, violations and a
// summary. Exit 0; 2 bad usage; 3 a protocol violation; 4 time-out.
#include "platform/json/JsonObject.h"
#include "sim/lptoperator/SimulatedOperator.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>

namespace {

int usage() {
    std::fprintf(stderr, "usage: lpt-operator-sim [--port N] [--db DIR] [--login FILE] [--report-path PATH] "
                         "[--job NAME] [--units mm|in] [--script FILE] [--timeout S]\n");
    return 2;
}

template <class T> bool parse(std::string_view text, T& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

void print(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    tvx::sim::OperatorConfig config;
    config.database = "db";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        const std::string value = argv[++i];
        if (arg == "--port") {
            if (!parse(value, config.port)) {
                return usage();
            }
        } else if (arg == "--db") {
            config.database = value;
        } else if (arg == "--login") {
            config.loginFile = value;
        } else if (arg == "--report-path") {
            config.reportPath = value;
        } else if (arg == "--job") {
            config.job = value;
        } else if (arg == "--units" && (value == "mm" || value == "in")) {
            config.inches = value == "in";
        } else if (arg == "--timeout") {
            double seconds = 0;
            if (!parse(value, seconds) || !(seconds > 0) || seconds > 86400) {
                return usage();
            }
            config.timeoutMs = static_cast<int>(seconds * 1000);
        } else if (arg == "--script") {
            std::ifstream in(value);
            std::string error;
            if (!in || !config.script.Load(in, error)) {
                std::fprintf(stderr, "lpt-operator-sim: %s: %s\n", value.c_str(),
                             in ? error.c_str() : "cannot read");
                return 2;
            }
        } else {
            return usage();
        }
    }
    try {
        tvx::sim::SimulatedOperator simulation(config, print);
        print(tvx::JsonObject(tvx::JsonObject::Spacing::Compact)
                  .text("event", "listening")
                  .integer("port", simulation.Port())
                  .boolean("refusing", config.script.refuse)
                  .close());
        return simulation.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lpt-operator-sim: %s\n", e.what());
        return 2;
    }
}

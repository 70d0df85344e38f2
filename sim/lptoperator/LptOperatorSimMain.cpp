// lpt-operator-sim [--port N] [--db DIR] [--login FILE] [--report-path PATH] [--job NAME]
//                  [--units mm|in] [--script FILE] [--timeout S]
// Plays the LPT Operator program for one client on 127.0.0.1 and prints JSON Lines: first
// {"event":"listening","port":N}, then every line in and out, database checks, violations and a
// summary. Standard error says once what it waits for and, when the run fails (a protocol
// violation, the time-out), why.
#include "platform/json/JsonObject.h"
#include "sim/lptoperator/SimulatedOperator.h"
#include "tools/common/CommandLine.h"

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// Flushed line by line, so a program reading through a pipe sees each event as it happens and not
// when a buffer fills.
void print(const std::string& line) {
    std::cout << line << '\n' << std::flush;
}

// A script that cannot be opened or that Load refuses is reported as a usage error naming the
// path, so the run ends before a simulator is built.
tvx::sim::OperatorScript loadScript(const std::string& path) {
    std::ifstream in(path);
    tvx::sim::OperatorScript script;
    std::string error;
    if (!in || !script.Load(in, error)) {
        throw tvx::cli::UsageError(path + ": " + (in ? error : std::string("cannot be read")));
    }
    return script;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "lpt-operator-sim"};
    tvx::cli::Describe(app,
                       "Plays the LPT Operator program for one client on 127.0.0.1 and prints every line in "
                       "and out, the database checks, the protocol violations and a summary as JSON Lines.",
                       "build/bin/lpt-operator-sim --port 0 --db /tmp/lpt-db");
    tvx::sim::OperatorConfig config;
    // A relative folder, so without --db the database lies under the working directory.
    config.database = "db";
    std::string units = "mm";
    std::string scriptPath;
    // Taken from the config's milliseconds, so the default is kept in one place; it is converted
    // back after parsing.
    double timeoutSeconds = config.timeoutMs / 1000.0;
    app.add_option("--port", config.port, "the port on 127.0.0.1 (0: a free one, printed first)");
    app.add_option("--db", config.database, "the database folder, filled from the template when empty");
    app.add_option("--login", config.loginFile,
                   "a file with the user and the password on two lines; without it no login succeeds");
    app.add_option("--report-path", config.reportPath,
                   "the folder GetOperatorDBInfo reports (empty: the database folder's absolute path)");
    app.add_option("--job", config.job, "the job GetOperatorDBInfo reports and the checks look in");
    app.add_option("--units", units, "the template's units")->check(CLI::IsMember({"mm", "in"}));
    app.add_option("--script", scriptPath,
                   "what the Operator does differently (lines such as \"COMMAND silent\", "
                   "\"COMMAND delay MS\", \"refuse\")");
    // NaN compares false with both ends of a range, so finiteness is a check of its own. The upper
    // limit of 86400 seconds is 86,400,000 ms, which fits an int, and the lower one is 1 ms.
    app.add_option("--timeout", timeoutSeconds, "seconds the whole run may take")
        ->check(tvx::cli::FiniteNumber())
        ->check(CLI::Range(0.001, 86400.0));
    return tvx::cli::Run(app, argc, argv, [&] {
        // The options are filled in by the time this callback runs, so values derived from them
        // are set here. The check on --units leaves only "mm" and "in", so not "in" means
        // millimetres.
        config.inches = units == "in";
        // Fractions of a millisecond are cut off: 2.5 seconds become 2500.
        config.timeoutMs = static_cast<int>(timeoutSeconds * 1000);
        if (!scriptPath.empty()) {
            config.script = loadScript(scriptPath);
        }
        // The config has to be complete at this point, script included. The simulator gets print
        // as its way to emit lines.
        tvx::sim::SimulatedOperator simulation(config, print);
        // Comes after construction, because with --port 0 the real number is known only from
        // Port(), and before Run, so that a client can learn where to connect. It is also printed
        // when the script refuses connections, with refusing set to true.
        tvx::cli::PrintLine(tvx::JsonObject(tvx::JsonObject::Spacing::Compact)
                                .text("event", "listening")
                                .integer("port", simulation.Port())
                                .boolean("refusing", config.script.refuse));
        const std::string address = "127.0.0.1:" + std::to_string(simulation.Port());
        // Goes to standard error to keep standard output pure JSON Lines.
        std::cerr << "lpt-operator-sim: "
                  << (config.script.refuse ? "refusing connections on " + address + ", as the script says"
                                           : "listening on " + address + ", waiting for the client program")
                  << std::endl;
        // A non-zero result becomes an exception carrying the simulator's own reason; otherwise
        // the command ends with kDone.
        if (simulation.Run() != 0) {
            throw std::runtime_error(simulation.Failure());
        }
        return tvx::cli::kDone;
    });
}

// robot discover and robot kickout: the threaded searches, stopped by --seconds or Ctrl-C.
#include "platform/json/JsonObject.h"
#include "platform/rudave/ProgressJournal.h"
#include "platform/rudave/RandomDataGenerator.h"
#include "platform/rudave/StopNow.h"
#include "platform/win32/Clock.h"
#include "robotics/JointDiscovery.h"
#include "robotics/KickoutResolver.h"
#include "robotics/LibraryRandom.h"
#include "robotics/ManipulatorCalibration.h"
#include "tools/common/CommandLine.h"
#include "tools/robot/CalibrationOptions.h"
#include "tools/robot/Commands.h"
#include "tools/robot/ModelOptions.h"

#include <csignal>
#include <memory>
#include <stdexcept>

namespace RobotTool {

namespace {

using tvx::JsonObject;

// Does no more than raise the flag, because a signal can arrive in the middle of almost any
// operation. Ending the search and printing the result stay on the normal path, so an interrupted
// run still gives its JSON line.
void stopOnInterrupt(int) {
    StopNow = true;
}

// Ctrl-C sets StopNow; with a limit, the first report after that many seconds does as well. A
// search that reports nothing runs to its end.
class StopRules {
public:
    // The clock starts at construction, so build this right before the search. The hook asks for a
    // stop by returning true: --seconds 0.5 makes limitMs 500, a report after 499 ms lets the
    // search go on and one after 500 ms ends it. With 0 or less the hook never asks.
    explicit StopRules(double seconds)
        : m_hook([limitMs = seconds * 1000.0,
                  startMs = tvx::CurrentClock().NowMs()](const tvx::ProgressReport&, std::size_t) {
              return limitMs > 0.0 && static_cast<double>(tvx::CurrentClock().NowMs() - startMs) >= limitMs;
          }) {
        m_previous = std::signal(SIGINT, stopOnInterrupt);
    }
    // Puts back the handler found at construction, so that Ctrl-C acts as before once the search
    // is over. Copying is ruled out below because a second object would restore the handler twice.
    ~StopRules() { std::signal(SIGINT, m_previous); }
    StopRules(const StopRules&) = delete;
    StopRules& operator=(const StopRules&) = delete;

private:
    tvx::ScopedProgressAbortHook m_hook;
    void (*m_previous)(int) = SIG_DFL;
};

// The options both searches share.
struct SearchOptions {
    ModelOptions model;
    DataFiles files;
    double seconds = 0.0;
    int jobs = 0;

    // CLI11 keeps references to these fields and fills them while parsing, so the struct must stay
    // at its address until the command has run.
    void AddTo(CLI::App& command) {
        model.AddTo(command);
        files.AddTo(command, true);
        command
            .add_option("--seconds", seconds,
                        "stops at the first report after this time (0: runs to its end)")
            ->check(tvx::cli::FiniteNumber());
        command.add_option("--jobs", jobs, "jobs to run side by side (0: the search's own choice)")
            ->check(CLI::Range(0, 1000000));
    }

    void Load(ManipulatorCalibration& calibration) const { files.Load(calibration, model); }
};

struct DiscoverOptions {
    SearchOptions search;
    std::string mode = "threads";
    bool rms = false;
};

struct KickoutOptions {
    SearchOptions search;
    std::vector<std::string> vary;
    // Held here, and not made in kickout(), so that the two range options can write straight into
    // its fields. Without those options it keeps its own default ranges.
    KickoutResolver resolver; // its ranges set by the options
};

// Leaves out the first and last segments: of eight, those at 1 to 6 are listed. Writing the bound
// as k + 1 < size, not k < size - 1, keeps the unsigned arithmetic from wrapping when there are no
// segments.
std::vector<JsonObject> linksJson(const Manipulator& robot) {
    std::vector<JsonObject> links;
    for (std::size_t k = 1; k + 1 < robot.segments.GetSize(); ++k) {
        const Segment& segment = *robot.segments[k];
        JsonObject json;
        json.text("name", segment.name.GetString())
            .number("offset", segment.joint.offset)
            .boolean("minus", segment.joint.encoderMinus != 0);
        links.push_back(json);
    }
    return links;
}

// The mode has passed the IsMember check by now, so the last branch below can only mean "loops".
void discover(const DiscoverOptions& options) {
    const std::string& mode = options.mode;
    ManipulatorCalibration calibration;
    options.search.Load(calibration);
    JointDiscovery discovery(calibration);
    discovery.useRelativeDistances = !options.rms;
    // With 0 the field is left alone, which keeps the count the search picked for itself.
    if (options.search.jobs > 0) {
        discovery.processorCount = options.search.jobs;
    }
    // Comes after loading, so reading the data files does not use up the time limit.
    const StopRules stop(options.search.seconds);
    if (mode == "threads") {
        discovery.InvestigateCombinationsOfHypothesesInThreads();
    } else if (mode == "recursive") {
        discovery.InvestigateCombinationsOfHypotheses();
    } else {
        discovery.InvestigateCombinationsOfHypotheses2();
    }
    // The recursive search is counted by the length of its history, the other two by their
    // counter.
    const int combinations =
        mode == "recursive" ? static_cast<int>(discovery.history.GetSize()) : discovery.combinationsEvaluated;
    JsonObject json;
    json.number("bestRms", discovery.bestRms)
        .signedInteger("combinations", combinations)
        .number("seconds", discovery.searchSeconds)
        .boolean("aborted", StopNow)
        .objects("links", linksJson(*discovery.bestManipulator));
    tvx::cli::PrintLine(json);
}

void kickout(KickoutOptions& options) {
    KickoutResolver& resolver = options.resolver;
    options.search.Load(resolver.calibration);
    // The flags go onto the manipulator that Load has just filled in, so this must follow Load and
    // come before the process starts.
    for (const std::string& value : options.vary) {
        VaryFullFlags(*resolver.calibration.manipulator, value);
    }
    if (options.search.jobs > 0) {
        resolver.processorCount = options.search.jobs;
    }
    {
        // The inner block ends the stop rules with the search, before the best model is read out.
        const StopRules stop(options.search.seconds);
        resolver.InitiateProcess();
    }
    // The best model's variables, read where its calibration would change them.
    std::vector<JsonObject> variables;
    ManipulatorCalibration best(resolver.calibration);
    ManipCalVariableManager manager;
    // Stopped before a single run was complete, there is no best model to read: the manager stays
    // empty and "variables" is printed as an empty list. Otherwise the order matters, since the
    // assignment replaces the manipulator that the next two calls work on.
    if (resolver.runCount > 0) {
        *best.manipulator = resolver.bestManipulator;
        best.ApplyBaseAndToolDOFToManip();
        best.manipulator->ExtractCalibrationVariables(best.robotCalMode, manager);
    }
    // Values are read through pointers taken from the manipulator of best, so best has to outlive
    // this loop.
    for (const ManipCalVariableManager::CalVarPointer* variable : manager.variables) {
        JsonObject json;
        json.text("name", variable->name.GetString()).number("value", *variable->valuePointer);
        variables.push_back(json);
    }
    JsonObject json;
    json.signedInteger("runs", resolver.runCount)
        .number("bestRms", resolver.bestRms)
        .number("averageRms", resolver.averageRms)
        .number("worstRms", resolver.worstRms)
        .number("seconds", resolver.processSeconds)
        .objects("variables", variables);
    tvx::cli::PrintLine(json);
}

} // namespace

void AddSearchCommands(CLI::App& app) {
    // The callbacks run during parsing, after this function has returned. Each one holds a shared
    // pointer to its options, which keeps the fields bound here alive until then.
    const auto discoverOptions = std::make_shared<DiscoverOptions>();
    CLI::App* command =
        app.add_subcommand("discover", "Finds each joint's encoder offset and direction by trying them all");
    discoverOptions->search.AddTo(*command);
    command->add_option("--mode", discoverOptions->mode, "threads, recursive or loops")
        ->check(CLI::IsMember({"threads", "recursive", "loops"}));
    command->add_flag("--rms", discoverOptions->rms, "scores by position RMS, not by relative distances");
    command->callback([discoverOptions] { discover(*discoverOptions); });

    const auto kickoutOptions = std::make_shared<KickoutOptions>();
    command = app.add_subcommand("kickout", "Calibrates again and again from random starts, keeps the best");
    kickoutOptions->search.AddTo(*command);
    AddVaryOption(*command, kickoutOptions->vary);
    command
        ->add_option("--length-range", kickoutOptions->resolver.lengthRange,
                     "range of the random lengths (mm)")
        ->check(tvx::cli::FiniteNumber());
    command
        ->add_option("--angle-range", kickoutOptions->resolver.angleRange,
                     "range of the random angles (degrees)")
        ->check(tvx::cli::FiniteNumber());
    // CLI11 handles options before it runs the subcommand's callback, so the generator is seeded
    // before the search draws a number. The range check rules out negative seeds, which the cast
    // would turn into huge ones.
    command
        ->add_option_function<int>(
            "--seed", [](int seed) { LibraryRandom().Seed(static_cast<std::uint64_t>(seed)); },
            "seeds the engine's random numbers")
        ->check(CLI::Range(0, 1000000));
    command->callback([kickoutOptions] { kickout(*kickoutOptions); });
}

} // namespace RobotTool

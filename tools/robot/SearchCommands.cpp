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
#include "tools/robot/CalibrationOptions.h"
#include "tools/robot/Commands.h"
#include "tools/robot/ModelOptions.h"

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace RobotTool {

namespace {

using tvx::JsonObject;

void stopOnInterrupt(int) {
    StopNow = true;
}

// Ctrl-C sets StopNow; with a limit, the first report after that many seconds does as well. A
// search that reports nothing runs to its end.
class StopRules {
public:
    explicit StopRules(double seconds)
        : m_hook([limitMs = seconds * 1000.0,
                  startMs = tvx::CurrentClock().NowMs()](const tvx::ProgressReport&, std::size_t) {
              return limitMs > 0.0 && static_cast<double>(tvx::CurrentClock().NowMs() - startMs) >= limitMs;
          }) {
        m_previous = std::signal(SIGINT, stopOnInterrupt);
    }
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
    std::string jointFile, positionFile;
    double seconds = 0.0;
    int jobs = 0;

    // Takes argument i when it is one of these options.
    bool Take(const std::vector<std::string>& args, std::size_t& i) {
        if (model.Take(args, i)) {
            return true;
        }
        const std::string& option = args[i];
        if (option == "--joint-file") {
            jointFile = ValueOf(args, i);
        } else if (option == "--position-file") {
            positionFile = ValueOf(args, i);
        } else if (option == "--seconds") {
            seconds = ParseNumbers(option, ValueOf(args, i), 1)[0];
        } else if (option == "--jobs") {
            jobs = ParseCount(option, ValueOf(args, i));
        } else {
            return false;
        }
        return true;
    }

    void Load(ManipulatorCalibration& calibration, const char* command) const {
        if (jointFile.empty() || positionFile.empty()) {
            throw std::runtime_error(std::string(command) + " needs --joint-file and --position-file");
        }
        model.Build(*calibration.manipulator);
        if (!calibration.LoadTVXDataFiles(jointFile.c_str(), positionFile.c_str())) {
            throw std::runtime_error("cannot read " + jointFile + " and " + positionFile);
        }
    }
};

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

} // namespace

int DiscoverCommand(const std::vector<std::string>& args) {
    SearchOptions options;
    std::string mode = "threads";
    bool rms = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (options.Take(args, i)) {
            continue;
        }
        if (args[i] == "--mode") {
            mode = ValueOf(args, i);
        } else if (args[i] == "--rms") {
            rms = true;
        } else {
            throw std::runtime_error("unknown argument " + args[i]);
        }
    }
    if (mode != "threads" && mode != "recursive" && mode != "loops") {
        throw std::runtime_error("--mode: threads, recursive or loops, not " + mode);
    }
    ManipulatorCalibration calibration;
    options.Load(calibration, "discover");
    JointDiscovery discovery(calibration);
    discovery.useRelativeDistances = !rms;
    if (options.jobs > 0) {
        discovery.processorCount = options.jobs;
    }
    const StopRules stop(options.seconds);
    if (mode == "threads") {
        discovery.InvestigateCombinationsOfHypothesesInThreads();
    } else if (mode == "recursive") {
        discovery.InvestigateCombinationsOfHypotheses();
    } else {
        discovery.InvestigateCombinationsOfHypotheses2();
    }
    const int combinations =
        mode == "recursive" ? static_cast<int>(discovery.history.GetSize()) : discovery.combinationsEvaluated;
    JsonObject json;
    json.number("bestRms", discovery.bestRms)
        .signedInteger("combinations", combinations)
        .number("seconds", discovery.searchSeconds)
        .boolean("aborted", StopNow)
        .objects("links", linksJson(*discovery.bestManipulator));
    std::puts(json.close().c_str());
    return 0;
}

int KickoutCommand(const std::vector<std::string>& args) {
    SearchOptions options;
    KickoutResolver resolver;
    std::vector<std::string> vary;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (options.Take(args, i)) {
            continue;
        }
        const std::string& option = args[i];
        if (option == "--vary") {
            vary.push_back(ValueOf(args, i));
        } else if (option == "--length-range") {
            resolver.lengthRange = ParseNumbers(option, ValueOf(args, i), 1)[0];
        } else if (option == "--angle-range") {
            resolver.angleRange = ParseNumbers(option, ValueOf(args, i), 1)[0];
        } else if (option == "--seed") {
            LibraryRandom().Seed(static_cast<std::uint64_t>(ParseCount(option, ValueOf(args, i))));
        } else {
            throw std::runtime_error("unknown argument " + option);
        }
    }
    options.Load(resolver.calibration, "kickout");
    for (const std::string& value : vary) {
        VaryFullFlags(*resolver.calibration.manipulator, value);
    }
    if (options.jobs > 0) {
        resolver.processorCount = options.jobs;
    }
    {
        const StopRules stop(options.seconds);
        resolver.InitiateProcess();
    }
    // The best model's variables, read where its calibration would change them.
    std::vector<JsonObject> variables;
    ManipulatorCalibration best(resolver.calibration);
    ManipCalVariableManager manager;
    if (resolver.runCount > 0) {
        *best.manipulator = resolver.bestManipulator;
        best.ApplyBaseAndToolDOFToManip();
        best.manipulator->ExtractCalibrationVariables(best.robotCalMode, manager);
    }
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
    std::puts(json.close().c_str());
    return 0;
}

} // namespace RobotTool

// robot calibrate: poses from data files or an archive, then one calibration run.
#include "platform/json/JsonObject.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXSerialize.h"
#include "platform/rudave/TVXTrace.h"
#include "platform/rudave/TextFileContainer.h"
#include "robotics/ManipulatorCalibration.h"
#include "robotics/SegmentKinds.h"
#include "tools/common/CommandLine.h"
#include "tools/robot/CalibrationOptions.h"
#include "tools/robot/Commands.h"
#include "tools/robot/ModelOptions.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

namespace RobotTool {

namespace {

using tvx::JsonObject;

using ModeNames = std::vector<const char*>;
// A mode's number is its position in its list, so "Custom" is 3 here. This holds for the three
// lists: reordering one, or inserting a name, changes the value that modeOf stores in the
// calibration.
const ModeNames kRobotModes = {"Fixed", "Full", "Drift", "Custom"};
const ModeNames kBaseModes = {"Fixed", "6DOF"};
const ModeNames kToolModes = {"Fixed", "6DOF", "XYZ Only"};

// A mode by its name ("Full", "XYZ Only", ...) or its number; std::invalid_argument for neither.
int modeOf(const std::string& value, const ModeNames& names) {
    int mode = 0;
    for (const char* name : names) {
        // The number is compared as text, so "2" matches but "02" does not. "2" is "XYZ Only" for
        // the tool and no mode at all for the base, whose list ends at 1.
        if (StringHelper::NameCompare(name, value.c_str()) || value == std::to_string(mode)) {
            return mode;
        }
        ++mode;
    }
    throw std::invalid_argument("no mode \"" + value + "\"");
}

// A number with 17 digits, or "inf", "-inf", "nan" as texts.
std::string numberJson(double value) {
    std::string out;
    // JSON has no number for an infinity or NaN, so these need the other function.
    if (std::isfinite(value)) {
        tvx::AppendJsonNumber(out, value);
    } else {
        tvx::AppendJsonExactNumber(out, value);
    }
    return out;
}

// Builds the array as text for JsonObject::raw. Its elements go through numberJson, so values that
// are not finite keep the line valid JSON; an empty list gives "[]".
std::string numbersJson(const std::vector<double>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += (i == 0 ? "" : ", ") + numberJson(values[i]);
    }
    return out + "]";
}

JsonObject& vectorJson(JsonObject& json, const char* key, const Vector& v) {
    const double values[3] = {v.x, v.y, v.z};
    return json.vector(key, values);
}

// Takes the figures as they stand at the call. calibrate calls it before the solve for "start" and
// again afterwards for "position", so the two show what the run changed.
JsonObject positionJson(const ManipulatorCalibration& calibration) {
    JsonObject json;
    json.number("rms", calibration.positionRms)
        .number("avg", calibration.positionAverage)
        .number("max", calibration.positionMax)
        .text("worst", calibration.worstPoseName.GetString());
    return json;
}

std::vector<JsonObject> variablesJson(const ManipulatorCalibration& calibration) {
    const ManipCalVariableManager& manager = calibration.variables;
    const std::size_t n = manager.variables.GetSize();
    // The covariance and the gradient count only if they have one entry per variable. Otherwise
    // they do not belong to the present variables, and indexing them by k could run past their
    // end; sigma and gradient are then left out of the JSON.
    const bool leastSquares = manager.covariance.GetNumRows() == n && manager.gradient.size() == n && n > 0;
    std::vector<JsonObject> list;
    for (std::size_t k = 0; k < n; ++k) {
        JsonObject json;
        json.text("name", manager.variables[k]->name.GetString())
            .number("value", *manager.variables[k]->valuePointer);
        if (leastSquares) {
            // Sigma is the root of the variance on the diagonal. Rounding can leave a tiny
            // negative there: -1e-18 gives 1e-9 with abs, and NaN without it.
            json.number("sigma", std::sqrt(std::abs(manager.covariance(k, k))))
                .number("gradient", manager.gradient[k]);
        }
        list.push_back(json);
    }
    return list;
}

// Lists inactive poses as well, such as those dropped as outliers; "active" tells them apart.
std::vector<JsonObject> posesJson(const ManipulatorCalibration& calibration) {
    std::vector<JsonObject> list;
    for (const ManipCalPose* pose : calibration.poses) {
        JsonObject json;
        json.text("name", pose->name.GetString())
            .boolean("active", pose->active)
            .numbers("joints", pose->jointValues.values());
        vectorJson(json, "nominal", pose->nominalPosition);
        vectorJson(json, "computed", pose->computedPosition);
        vectorJson(json, "residual", pose->positionResidual);
        list.push_back(json);
    }
    return list;
}

// The values of one command line. An empty text or list, or an empty optional, means that the
// option was not given, and the loaded value or the default then stays.
struct CalibrateOptions {
    ModelOptions model;
    DataFiles files;
    std::string archiveIn, archiveOut, modelOut;
    std::string robotMode, baseMode, toolMode; // empty: as loaded
    std::vector<std::string> vary;
    // Optional because 0 is a weight a user may ask for and has to differ from no weight given.
    std::optional<double> orientationWeight;
    bool hookeJeeves = false, noSolve = false, withPoses = false, bestFitBase = false, trace = false;
    std::string tipFile, reportPath;
    int dropRounds = 0;
    std::vector<double> tolerance, reportFrame, coverage, coverageWeights;
};

// The poses from the data files (on the model of the options) or from the archive.
void load(ManipulatorCalibration& calibration, const CalibrateOptions& options) {
    // Both sides are equal when the files and the archive are both given or both absent, so this
    // refuses either and leaves exactly one source.
    if (options.files.Given() == !options.archiveIn.empty()) {
        throw tvx::cli::UsageError("calibrate needs --joint-file and --position-file, or --load-archive");
    }
    if (options.files.Given()) {
        options.files.Load(calibration, options.model);
    } else if (TVXSerialize::ReadUsingSerialize(options.archiveIn.c_str(), &calibration) != 1) {
        throw std::runtime_error("cannot read the calibration archive " + options.archiveIn);
    }
}

// The options that change the loaded calibration.
void configure(ManipulatorCalibration& calibration, const CalibrateOptions& options) {
    // Must follow load, because these settings replace values that come with the loaded
    // calibration.
    if (!options.robotMode.empty()) {
        // The parser has already run modeOf on the same text and list, so it does not throw here
        // for a value from the command line.
        calibration.robotCalMode = modeOf(options.robotMode, kRobotModes);
    }
    if (!options.baseMode.empty()) {
        calibration.baseCalMode = modeOf(options.baseMode, kBaseModes);
    }
    if (!options.toolMode.empty()) {
        calibration.toolCalMode = modeOf(options.toolMode, kToolModes);
    }
    for (const std::string& value : options.vary) {
        VaryFullFlags(*calibration.manipulator, value);
    }
    if (options.orientationWeight) {
        calibration.orientationWeight = *options.orientationWeight;
    }
    if (!options.tipFile.empty()) {
        SetToolTips(calibration, options.tipFile); // the file import leaves every tip at zero
    }
    // Either both tolerances are given or neither; the first is for the average, the second for
    // the maximum.
    if (options.tolerance.size() == 2) {
        calibration.avgTolerance = options.tolerance[0];
        calibration.maxTolerance = options.tolerance[1];
    }
}

// The calibration report in the frame X,Y,Z,RX,RY,RZ (empty: the part frame).
void writeReport(ManipulatorCalibration& calibration, const std::string& path,
                 const std::vector<double>& frameValues) {
    Transform frame;
    if (frameValues.size() == 6) {
        const std::vector<double>& f = frameValues;
        // The option puts the position first, but the constructor takes the rotation first:
        // 100,0,0,0,0,90 becomes Transform(0, 0, 90, 100, 0, 0).
        frame = Transform(f[3], f[4], f[5], f[0], f[1], f[2]);
    }
    TextFileContainer report;
    calibration.CreateReport(report, frame);
    if (!report.SaveToFile(path.c_str())) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Runs the whole command in a fixed order: load, configure, evaluate, solve, write the files,
// print. Each failed write throws before the JSON line, so a printed line means that the files
// asked for were written. It does not mean that the calibration succeeded, which "ok" and
// "toleranceOk" tell.
void calibrate(const CalibrateOptions& options) {
    if (options.trace) {
        // The trace goes to standard error, which leaves standard output to the one JSON line.
        TVXTrace::SetSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    }
    ManipulatorCalibration calibration;
    load(calibration, options);
    configure(calibration, options);
    const bool hookeJeeves = options.hookeJeeves;
    // The positions and errors have to be computed before "start" is taken; the later steps
    // overwrite them.
    calibration.EvaluatePoses();
    const JsonObject start = positionJson(calibration);
    JsonObject baseFit;
    if (options.bestFitBase) {
        // Comes after "start", which therefore shows the errors before the base was moved. A
        // failed fit is only reported as "ok": false, and the run goes on. The base is copied into
        // the JSON here, before the solve can change it.
        const bool fitted = calibration.BestFitToolTipsToNominals();
        const Segment6DOF& base = calibration.manipulator->GetBase();
        baseFit.boolean("ok", fitted);
        vectorJson(baseFit, "t", base.nominal.translation);
        vectorJson(baseFit, "r", base.nominal.rotation);
    }
    // Stays false with --no-solve, where no calibration runs.
    bool ok = false;
    std::vector<std::string> eliminated;
    if (!options.noSolve) {
        ok = calibration.RunCalibration(hookeJeeves, hookeJeeves);
        CString message;
        // The tolerance is tested before each drop, so a good first run drops nothing. With
        // --drop-outliers 3 there are at most three drops and four runs; the default 0 leaves the
        // first run alone.
        for (int round = 0; round < options.dropRounds && !calibration.CheckTolerance(); ++round) {
            // Gives false when it drops no pose. Another run would then repeat the last one, so
            // the loop ends early.
            if (!calibration.UnCheckWorstOutlier(message)) {
                break;
            }
            eliminated.push_back(message.str());
            // Solved again without the dropped pose, so "ok" and the figures are those of the last
            // run.
            ok = calibration.RunCalibration(hookeJeeves, hookeJeeves);
        }
    } else {
        // No run sets the count in this branch, so it is computed here for the "equations" field.
        calibration.equationCount = calibration.GetEquationCount();
    }
    CString results;
    calibration.GetResultsString(results);
    ManipulatorOffsetTable offsets;
    // Of this table only the number of entries is reported.
    calibration.BuildOffsetTransformTableFromConsecutivePoints(offsets);
    // Written after the solve, so the archive holds the calibrated state, including which poses
    // were dropped. Neither this nor the model file depends on "ok": they are written after a
    // failed run as well.
    if (!options.archiveOut.empty() &&
        TVXSerialize::WriteUsingSerialize(options.archiveOut.c_str(), calibration) != 1) {
        throw std::runtime_error("cannot write " + options.archiveOut);
    }
    if (!options.modelOut.empty() && !calibration.manipulator->SaveManipulator(options.modelOut.c_str())) {
        throw std::runtime_error("cannot write " + options.modelOut);
    }
    JsonObject orientation;
    orientation.number("rms", calibration.orientationRms)
        .number("avg", calibration.orientationAverage)
        .number("max", calibration.orientationMax);
    JsonObject json;
    json.integer("poses", calibration.poses.GetSize())
        .object("start", start)
        .boolean("ok", ok)
        .signedInteger("equations", calibration.equationCount)
        .objects("variables", variablesJson(calibration))
        .number("robustness", calibration.robustness)
        .object("position", positionJson(calibration))
        .object("orientation", orientation)
        .raw("rangeOfMotion", numbersJson(calibration.rangeOfMotion.values()));
    json.text("results", results.GetString())
        .boolean("toleranceOk", calibration.CheckTolerance())
        .raw("eliminated", TextsJson(eliminated))
        .integer("offsetEntries", offsets.items.GetSize());
    if (options.bestFitBase) {
        json.object("baseFit", baseFit);
    }
    if (!options.coverage.empty()) {
        std::vector<double> weights = options.coverageWeights;
        // Without weights each joint counts 1. If some are given, the missing ones become 0 and
        // surplus ones are cut off: three joints with the weights 1,0.5 are weighted 1, 0.5, 0.
        // The fill value is chosen before resize changes the vector, so empty() still sees the
        // weights as given.
        weights.resize(options.coverage.size(), weights.empty() ? 1.0 : 0.0);
        json.number("coverage",
                    calibration.EvaluatePoseCoverage(ToGenVec(options.coverage), ToGenVec(weights)));
    }
    if (options.withPoses) {
        json.objects("poses", posesJson(calibration));
    }
    if (!options.reportPath.empty()) {
        writeReport(calibration, options.reportPath, options.reportFrame);
    }
    // Printed last, after the report is written, so that an error before this point leaves no
    // result line.
    tvx::cli::PrintLine(json);
    // Takes the sink out again, so later trace lines no longer go to standard error.
    TVXTrace::SetSink({});
}

// A mode option: a name of the list or its number.
void addMode(CLI::App& command, const std::string& name, std::string& into, const ModeNames& names) {
    std::string list;
    for (const char* mode : names) {
        list += (list.empty() ? "" : ", ") + std::string(mode);
    }
    // The check only tests the value; the text itself is stored and turned into a number in
    // configure. The lambda keeps a reference to the list of names, so the list must live until
    // the parse, as the constants above do.
    command.add_option(name, into, list + ", or its number (default: as loaded)")
        ->type_name("MODE")
        ->check(tvx::cli::ReadableBy([&names](const std::string& value) { modeOf(value, names); }));
}

} // namespace

void AddCalibrateCommand(CLI::App& app) {
    // Shared because the parse comes after this function has returned. The options refer to the
    // fields of this object, and the copies of the pointer in the lambdas keep it alive as long as
    // the command.
    const auto options = std::make_shared<CalibrateOptions>();
    CLI::App* command = app.add_subcommand(
        "calibrate", "Calibrates the model from measured poses, one run, as one JSON line");
    options->model.AddTo(*command);
    options->files.AddTo(*command, false);
    command
        ->add_option("--load-archive", options->archiveIn,
                     "a calibration archive in place of the two files (and the model options)")
        ->type_name("FILE");
    command->add_option("--archive", options->archiveOut, "writes the calibration archive")
        ->type_name("FILE");
    command->add_option("--save-model", options->modelOut, "writes the calibrated model file")
        ->type_name("FILE");
    addMode(*command, "--robot-mode", options->robotMode, kRobotModes);
    addMode(*command, "--base-mode", options->baseMode, kBaseModes);
    addMode(*command, "--tool-mode", options->toolMode, kToolModes);
    AddVaryOption(*command, options->vary);
    // A function stores the weight, since the field is an optional. It is called only when the
    // option is given, and otherwise the loaded weight stays.
    command
        ->add_option_function<double>(
            "--orientation-weight", [options](double weight) { options->orientationWeight = weight; },
            "residual mm per degree of orientation error (default: as loaded)")
        ->check(tvx::cli::FiniteNumber());
    command->add_flag("--hooke-jeeves", options->hookeJeeves, "the pattern search in place of least squares");
    command->add_flag("--no-solve", options->noSolve, "evaluates the poses only");
    command->add_flag("--poses", options->withPoses, "each pose's joints, positions and residual as well");
    command
        ->add_option("--tip-file", options->tipFile, "tool tips: NAME,X,Y,Z (mm) of the poses of that name")
        ->type_name("FILE");
    command->add_flag("--best-fit-base", options->bestFitBase, "fits the base to the tool tips first");
    command
        ->add_option("--drop-outliers", options->dropRounds,
                     "rounds of dropping the worst pose while out of tolerance")
        ->check(CLI::Range(0, 1000000));
    tvx::cli::AddNumbers(*command, "--tolerance", options->tolerance, 2, "tolerances AVG,MAX (mm)");
    command->add_option("--report", options->reportPath, "writes the calibration report")->type_name("FILE");
    tvx::cli::AddNumbers(*command, "--report-frame", options->reportFrame, 6,
                         "the report's frame X,Y,Z,RX,RY,RZ (default: the part frame)");
    tvx::cli::AddNumbers(*command, "--coverage", options->coverage, 0,
                         "the pose coverage of these joints J1,J2,...");
    tvx::cli::AddNumbers(*command, "--coverage-weights", options->coverageWeights, 0,
                         "weights of the joints in the coverage (default: all 1)");
    command->add_flag("--trace", options->trace, "the engine's trace on standard error");
    // The parse calls this once the command's options have been read and checked, so calibrate
    // sees the final values.
    command->callback([options] { calibrate(*options); });
}

} // namespace RobotTool

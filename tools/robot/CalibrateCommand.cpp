// robot calibrate: poses from data files or an archive, then one calibration run.
#include "platform/json/JsonObject.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXSerialize.h"
#include "platform/rudave/TVXTrace.h"
#include "platform/rudave/TextFileContainer.h"
#include "robotics/ManipulatorCalibration.h"
#include "robotics/SegmentKinds.h"
#include "tools/robot/CalibrationOptions.h"
#include "tools/robot/Commands.h"
#include "tools/robot/ModelOptions.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace RobotTool {

namespace {

using tvx::JsonObject;

// A mode by its name ("Full", "XYZ Only", ...) or its number.
int parseMode(const std::string& option, const std::string& value, std::initializer_list<const char*> names) {
    int mode = 0;
    for (const char* name : names) {
        if (StringHelper::NameCompare(name, value.c_str())) {
            return mode;
        }
        ++mode;
    }
    const std::vector<double> number = ParseNumbers(option, value, 1);
    if (number[0] != std::floor(number[0]) || number[0] < 0 ||
        number[0] >= static_cast<double>(names.size())) {
        throw std::runtime_error(option + ": no mode \"" + value + "\"");
    }
    return static_cast<int>(number[0]);
}

// A number with 17 digits, or "inf", "-inf", "nan" as texts.
std::string numberJson(double value) {
    std::string out;
    if (std::isfinite(value)) {
        tvx::AppendJsonNumber(out, value);
    } else {
        tvx::AppendJsonExactNumber(out, value);
    }
    return out;
}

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
    const bool leastSquares = manager.covariance.GetNumRows() == n && manager.gradient.size() == n && n > 0;
    std::vector<JsonObject> list;
    for (std::size_t k = 0; k < n; ++k) {
        JsonObject json;
        json.text("name", manager.variables[k]->name.GetString())
            .number("value", *manager.variables[k]->valuePointer);
        if (leastSquares) {
            json.number("sigma", std::sqrt(std::abs(manager.covariance(k, k))))
                .number("gradient", manager.gradient[k]);
        }
        list.push_back(json);
    }
    return list;
}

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

} // namespace

int CalibrateCommand(const std::vector<std::string>& args) {
    ModelOptions options;
    std::string jointFile, positionFile, archiveIn, archiveOut, modelOut;
    std::vector<std::pair<std::string, std::string>> settings; // applied after loading, in order
    bool hookeJeeves = false, solve = true, withPoses = false, bestFitBase = false;
    std::string tipFile, reportPath;
    int dropRounds = 0;
    std::vector<double> tolerance, reportFrame, coverage, coverageWeights;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (options.Take(args, i)) {
            continue;
        }
        const std::string& option = args[i];
        if (option == "--joint-file") {
            jointFile = ValueOf(args, i);
        } else if (option == "--position-file") {
            positionFile = ValueOf(args, i);
        } else if (option == "--load-archive") {
            archiveIn = ValueOf(args, i);
        } else if (option == "--archive") {
            archiveOut = ValueOf(args, i);
        } else if (option == "--save-model") {
            modelOut = ValueOf(args, i);
        } else if (option == "--robot-mode" || option == "--base-mode" || option == "--tool-mode" ||
                   option == "--vary" || option == "--orientation-weight") {
            settings.emplace_back(option, ValueOf(args, i));
        } else if (option == "--hooke-jeeves") {
            hookeJeeves = true;
        } else if (option == "--no-solve") {
            solve = false;
        } else if (option == "--poses") {
            withPoses = true;
        } else if (option == "--tip-file") {
            tipFile = ValueOf(args, i);
        } else if (option == "--best-fit-base") {
            bestFitBase = true;
        } else if (option == "--drop-outliers") {
            dropRounds = ParseCount(option, ValueOf(args, i));
        } else if (option == "--tolerance") {
            tolerance = ParseNumbers(option, ValueOf(args, i), 2);
        } else if (option == "--report") {
            reportPath = ValueOf(args, i);
        } else if (option == "--report-frame") {
            reportFrame = ParseNumbers(option, ValueOf(args, i), 6);
        } else if (option == "--coverage") {
            coverage = ParseNumbers(option, ValueOf(args, i), 0);
        } else if (option == "--coverage-weights") {
            coverageWeights = ParseNumbers(option, ValueOf(args, i), 0);
        } else if (option == "--trace") {
            TVXTrace::SetSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        } else {
            throw std::runtime_error("unknown argument " + option);
        }
    }
    const bool fromFiles = !jointFile.empty() && !positionFile.empty();
    if (fromFiles == !archiveIn.empty()) {
        throw std::runtime_error("calibrate needs --joint-file and --position-file, or --load-archive");
    }
    ManipulatorCalibration calibration;
    if (fromFiles) {
        options.Build(*calibration.manipulator);
        if (!calibration.LoadTVXDataFiles(jointFile.c_str(), positionFile.c_str())) {
            throw std::runtime_error("cannot read " + jointFile + " and " + positionFile);
        }
    } else if (TVXSerialize::ReadUsingSerialize(archiveIn.c_str(), &calibration) != 1) {
        throw std::runtime_error("cannot read the calibration archive " + archiveIn);
    }
    for (const auto& [option, value] : settings) {
        if (option == "--robot-mode") {
            calibration.robotCalMode = parseMode(option, value, {"Fixed", "Full", "Drift", "Custom"});
        } else if (option == "--base-mode") {
            calibration.baseCalMode = parseMode(option, value, {"Fixed", "6DOF"});
        } else if (option == "--tool-mode") {
            calibration.toolCalMode = parseMode(option, value, {"Fixed", "6DOF", "XYZ Only"});
        } else if (option == "--vary") {
            VaryFullFlags(*calibration.manipulator, value);
        } else {
            calibration.orientationWeight = ParseNumbers(option, value, 1)[0];
        }
    }
    if (!tipFile.empty()) {
        SetToolTips(calibration, tipFile); // the file import leaves every tip at zero
    }
    if (tolerance.size() == 2) {
        calibration.avgTolerance = tolerance[0];
        calibration.maxTolerance = tolerance[1];
    }
    calibration.EvaluatePoses();
    const JsonObject start = positionJson(calibration);
    JsonObject baseFit;
    if (bestFitBase) {
        const bool fitted = calibration.BestFitToolTipsToNominals();
        const Segment6DOF& base = calibration.manipulator->GetBase();
        baseFit.boolean("ok", fitted);
        vectorJson(baseFit, "t", base.nominal.translation);
        vectorJson(baseFit, "r", base.nominal.rotation);
    }
    bool ok = false;
    std::vector<std::string> eliminated;
    if (solve) {
        ok = calibration.RunCalibration(hookeJeeves, hookeJeeves);
        CString message;
        for (int round = 0; round < dropRounds && !calibration.CheckTolerance(); ++round) {
            if (!calibration.UnCheckWorstOutlier(message)) {
                break;
            }
            eliminated.push_back(message.str());
            ok = calibration.RunCalibration(hookeJeeves, hookeJeeves);
        }
    } else {
        calibration.equationCount = calibration.GetEquationCount();
    }
    CString results;
    calibration.GetResultsString(results);
    ManipulatorOffsetTable offsets;
    calibration.BuildOffsetTransformTableFromConsecutivePoints(offsets);
    if (!archiveOut.empty() && TVXSerialize::WriteUsingSerialize(archiveOut.c_str(), calibration) != 1) {
        throw std::runtime_error("cannot write " + archiveOut);
    }
    if (!modelOut.empty() && !calibration.manipulator->SaveManipulator(modelOut.c_str())) {
        throw std::runtime_error("cannot write " + modelOut);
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
    if (bestFitBase) {
        json.object("baseFit", baseFit);
    }
    if (!coverage.empty()) {
        std::vector<double> weights = coverageWeights;
        weights.resize(coverage.size(), weights.empty() ? 1.0 : 0.0);
        json.number("coverage", calibration.EvaluatePoseCoverage(ToGenVec(coverage), ToGenVec(weights)));
    }
    if (withPoses) {
        json.objects("poses", posesJson(calibration));
    }
    if (!reportPath.empty()) {
        Transform frame;
        if (reportFrame.size() == 6) {
            frame = Transform(reportFrame[3], reportFrame[4], reportFrame[5], reportFrame[0], reportFrame[1],
                              reportFrame[2]);
        }
        TextFileContainer report;
        calibration.CreateReport(report, frame);
        if (!report.SaveToFile(reportPath.c_str())) {
            throw std::runtime_error("cannot write " + reportPath);
        }
    }
    std::puts(json.close().c_str());
    TVXTrace::SetSink({});
    return 0;
}

} // namespace RobotTool

// robot calibrate: poses from data files or an archive, then one calibration run.
#include "platform/json/JsonObject.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXSerialize.h"
#include "platform/rudave/TVXTrace.h"
#include "robotics/ManipulatorCalibration.h"
#include "robotics/SegmentKinds.h"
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

struct NamedFlag {
    const char* name;
    bool* flag;
};

// Sets the Full flag of the segment's parameter of that name (Alpha, A, D, Theta, Fz, Fx, Fy, Beta,
// L, M, X, Y, Z, Rx, Ry, Rz, as the segment's kind has them).
void setFullFlag(Segment& segment, const std::string& parameter) {
    std::vector<NamedFlag> flags;
    std::vector<std::pair<const char*, int*>> sixDofFlags;
    if (auto* dh = dynamic_cast<SegmentDH*>(&segment)) {
        DHFlags& f = dh->fullFlags;
        flags = {{"Alpha", &f.alpha}, {"A", &f.a},   {"D", &f.d},  {"Theta", &f.theta},
                 {"Fz", &f.fz},       {"Fx", &f.fx}, {"Fy", &f.fy}};
    } else if (auto* hr = dynamic_cast<SegmentHR*>(&segment)) {
        HRFlags& f = hr->fullFlags;
        flags = {{"Alpha", &f.alpha}, {"Beta", &f.beta},   {"L", &f.l},
                 {"M", &f.m},         {"Theta", &f.theta}, {"Fz", &f.fz}};
    } else if (auto* six = dynamic_cast<Segment6DOF*>(&segment)) {
        SixDOFFlags& f = six->fullFlags;
        sixDofFlags = {{"X", &f.x}, {"Y", &f.y}, {"Z", &f.z}, {"Rx", &f.rx}, {"Ry", &f.ry}, {"Rz", &f.rz}};
    }
    for (const NamedFlag& named : flags) {
        if (StringHelper::NameCompare(named.name, parameter.c_str())) {
            *named.flag = true;
            return;
        }
    }
    for (const auto& [name, flag] : sixDofFlags) {
        if (StringHelper::NameCompare(name, parameter.c_str())) {
            *flag = 1;
            return;
        }
    }
    throw std::runtime_error("--vary: segment \"" + segment.name.str() + "\" has no parameter " + parameter);
}

// "I:PARAM,PARAM,J:PARAM": each parameter belongs to the last index named.
void vary(Manipulator& robot, const std::string& value) {
    std::size_t index = 0;
    bool haveIndex = false;
    std::size_t start = 0;
    while (start <= value.size()) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        std::string item = value.substr(start, comma - start);
        const std::size_t colon = item.find(':');
        if (colon != std::string::npos) {
            const double i = ParseNumbers("--vary", item.substr(0, colon), 1)[0];
            if (i < 0 || i != std::floor(i) || i >= static_cast<double>(robot.segments.GetSize())) {
                throw std::runtime_error("--vary: no segment " + item.substr(0, colon));
            }
            index = static_cast<std::size_t>(i);
            haveIndex = true;
            item = item.substr(colon + 1);
        }
        if (!haveIndex) {
            throw std::runtime_error("--vary: expected I:PARAM,...");
        }
        setFullFlag(*robot.segments[index], item);
        start = comma + 1;
    }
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
    bool hookeJeeves = false, solve = true, withPoses = false;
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
            vary(*calibration.manipulator, value);
        } else {
            calibration.orientationWeight = ParseNumbers(option, value, 1)[0];
        }
    }
    calibration.EvaluatePoses();
    const JsonObject start = positionJson(calibration);
    bool ok = false;
    if (solve) {
        ok = calibration.RunCalibration(hookeJeeves, hookeJeeves);
    } else {
        calibration.equationCount = calibration.GetEquationCount();
    }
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
    if (withPoses) {
        json.objects("poses", posesJson(calibration));
    }
    std::puts(json.close().c_str());
    TVXTrace::SetSink({});
    return 0;
}

} // namespace RobotTool

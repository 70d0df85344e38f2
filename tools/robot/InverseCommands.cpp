// robot ik and robot jacobian.
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/TVXMatrix.h"
#include "platform/win32/TextConversion.h"
#include "robotics/Manipulator.h"
#include "robotics/ManipulatorInverseSolverParameters.h"
#include "tools/robot/Commands.h"
#include "tools/robot/ModelOptions.h"
#include "tools/robot/RobotJson.h"

#include <cstdio>
#include <stdexcept>

namespace RobotTool {

namespace {

GenVec toGenVec(const std::vector<double>& values) {
    GenVec out(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        out[k] = values[k];
    }
    return out;
}

std::string textsJson(const CStringArray& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.GetSize(); ++i) {
        out += i == 0 ? "" : ", ";
        tvx::AppendJsonText(out, tvx::Utf8ToUtf16(texts[i].str()));
    }
    return out + "]";
}

void print(const tvx::JsonObject& json) {
    std::puts(json.close().c_str());
}

} // namespace

std::string ValueOf(const std::vector<std::string>& args, std::size_t& i) {
    if (i + 1 >= args.size()) {
        throw std::runtime_error(args[i] + " needs a value");
    }
    return args[++i];
}

int InverseCommand(const std::vector<std::string>& args) {
    ModelOptions options;
    ManipulatorInverseSolverParameters parameters;
    std::vector<double> target;
    std::vector<double> start;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (options.Take(args, i)) {
            continue;
        }
        const std::string& option = args[i];
        if (option == "--target") {
            target = ParseNumbers(option, ValueOf(args, i), 6);
        } else if (option == "--start") {
            start = ParseNumbers(option, ValueOf(args, i), 0);
        } else if (option == "--position-tolerance") {
            parameters.positionTolerance = ParseNumbers(option, ValueOf(args, i), 1)[0];
        } else if (option == "--orientation-tolerance") {
            parameters.orientationTolerance = ParseNumbers(option, ValueOf(args, i), 1)[0];
        } else if (option == "--orientation-weight") {
            parameters.orientationWeight = ParseNumbers(option, ValueOf(args, i), 1)[0];
        } else if (option == "--weights") {
            const std::vector<double> weights = ParseNumbers(option, ValueOf(args, i), 3);
            parameters.optimization.cx = weights[0];
            parameters.optimization.cy = weights[1];
            parameters.optimization.cz = weights[2];
            parameters.optimization.useToolOrientationWeighting = true;
        } else {
            throw std::runtime_error("unknown argument " + option);
        }
    }
    if (target.empty()) {
        throw std::runtime_error("ik needs --target X,Y,Z,RX,RY,RZ");
    }
    Manipulator robot;
    options.Build(robot);
    GenVec startJoints;
    robot.GetJointValues(startJoints);
    if (!start.empty()) {
        startJoints = toGenVec(start);
        if (!robot.SetJointValues(startJoints)) {
            throw std::runtime_error("--start: the model has " + std::to_string(robot.GetNumJointValues()) +
                                     " joints");
        }
    }
    robot.ForwardKinematics();
    CStringArray messages;
    Manipulator::InverseKinematicsResult result;
    const bool ok =
        robot.InverseKinematics(Transform(target[3], target[4], target[5], target[0], target[1], target[2]),
                                parameters, messages, &result);
    GenVec joints;
    robot.GetJointValues(joints);
    tvx::JsonObject json;
    json.boolean("ok", ok)
        .numbers("joints", joints.values())
        .numbers("start", startJoints.values())
        .number("positionError", result.positionError)
        .number("orientationError", result.orientationError)
        .raw("messages", textsJson(messages))
        .text("jacobian", result.analyticJacobian ? "analytic" : "numeric")
        .integer("evaluations", static_cast<std::uint64_t>(result.evaluations))
        .object("toolInBase", FrameJson(robot.toolInBase));
    print(json);
    return 0;
}

int JacobianCommand(const std::vector<std::string>& args) {
    ModelOptions options;
    std::vector<double> joints;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (options.Take(args, i)) {
            continue;
        }
        if (args[i] != "--joints") {
            throw std::runtime_error("unknown argument " + args[i]);
        }
        joints = ParseNumbers(args[i], ValueOf(args, i), 0);
    }
    Manipulator robot;
    options.Build(robot);
    if (!robot.SetJointValues(toGenVec(joints))) {
        throw std::runtime_error("--joints: the model has " + std::to_string(robot.GetNumJointValues()) +
                                 " joints");
    }
    robot.ForwardKinematics();
    TVXMatrix jacobian;
    robot.GetJacobianInBase(jacobian);
    std::vector<std::vector<double>> rows(jacobian.GetNumRows());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < jacobian.GetNumCols(); ++c) {
            rows[r].push_back(jacobian(r, c));
        }
    }
    tvx::JsonObject json;
    json.numbers("joints", joints).rows("jacobian", rows);
    print(json);
    return 0;
}

} // namespace RobotTool

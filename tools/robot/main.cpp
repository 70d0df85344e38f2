// build/bin/robot COMMAND [model options] ...: forward and inverse kinematics, the Jacobian,
// calibration, the model as JSON, model files.
// Prints JSON Lines; a bad file or argument gives one line on standard error and exit status 1.
#include "platform/rudave/GenVec.h"
#include "platform/rudave/TVXSerialize.h"
#include "robotics/Manipulator.h"
#include "tools/robot/Commands.h"
#include "tools/robot/ModelOptions.h"
#include "tools/robot/RobotJson.h"
#include "tools/robot/SideViews.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using RobotTool::ModelOptions;

const char kUsage[] =
    "usage: robot fk|info|save|ik|jacobian|calibrate|discover|kickout|dialog [--model FILE] "
    "[--base X,Y,Z,RX,RY,RZ] [--tool ...] "
    "[--load KG,CX,CY,CZ] [--flex I:FX,FY,FZ] [--mass I:ORIGINKG,CGKG,CX,CY,CZ] "
    "[--limit I:LO,HI] [--gravity GX,GY,GZ] ...";

void print(const tvx::JsonObject& json) {
    std::puts(json.close().c_str());
}

int forward(const std::vector<std::string>& args) {
    ModelOptions options;
    std::vector<GenVec> jointSets;
    bool links = false;
    std::string svgPath;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (options.Take(args, i)) {
            continue;
        }
        if (args[i] == "--joints") {
            const std::vector<double> values =
                RobotTool::ParseNumbers("--joints", RobotTool::ValueOf(args, i), 0);
            GenVec joints(values.size());
            for (std::size_t k = 0; k < values.size(); ++k) {
                joints[k] = values[k];
            }
            jointSets.push_back(joints);
        } else if (args[i] == "--links") {
            links = true;
        } else if (args[i] == "--svg") {
            svgPath = RobotTool::ValueOf(args, i);
        } else {
            throw std::runtime_error("unknown argument " + args[i]);
        }
    }
    if (jointSets.empty()) {
        throw std::runtime_error("fk needs --joints");
    }
    Manipulator robot;
    options.Build(robot);
    RobotTool::SideViews views;
    for (const GenVec& joints : jointSets) {
        const bool ok = robot.SetJointValues(joints);
        robot.ForwardKinematics();
        print(RobotTool::ForwardJson(robot, joints, ok, links));
        views.Add(robot);
    }
    if (!svgPath.empty() && !views.Write(svgPath)) {
        throw std::runtime_error("cannot write " + svgPath);
    }
    return 0;
}

int info(const std::vector<std::string>& args) {
    ModelOptions options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (!options.Take(args, i)) {
            throw std::runtime_error("unknown argument " + args[i]);
        }
    }
    Manipulator robot;
    options.Build(robot);
    print(RobotTool::ModelJson(robot));
    return 0;
}

int save(const std::vector<std::string>& args) {
    ModelOptions options;
    std::string out;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (options.Take(args, i)) {
            continue;
        }
        if (args[i] != "--out") {
            throw std::runtime_error("unknown argument " + args[i]);
        }
        out = RobotTool::ValueOf(args, i);
    }
    if (out.empty()) {
        throw std::runtime_error("save needs --out FILE");
    }
    Manipulator robot;
    options.Build(robot);
    if (!robot.SaveManipulator(out.c_str())) {
        throw std::runtime_error("cannot write " + out);
    }
    tvx::JsonObject json;
    json.text("file", out.c_str())
        .integer("bytes", std::filesystem::file_size(out))
        .text("name", robot.name.GetString());
    print(json);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.empty()) {
            throw std::runtime_error(kUsage);
        }
        if (args[0] == "fk") {
            return forward(args);
        }
        if (args[0] == "info") {
            return info(args);
        }
        if (args[0] == "save") {
            return save(args);
        }
        if (args[0] == "ik") {
            return RobotTool::InverseCommand(args);
        }
        if (args[0] == "jacobian") {
            return RobotTool::JacobianCommand(args);
        }
        if (args[0] == "calibrate") {
            return RobotTool::CalibrateCommand(args);
        }
        if (args[0] == "discover") {
            return RobotTool::DiscoverCommand(args);
        }
        if (args[0] == "kickout") {
            return RobotTool::KickoutCommand(args);
        }
        if (args[0] == "dialog") {
            return RobotTool::DialogCommand(args);
        }
        throw std::runtime_error(kUsage);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "robot: %s\n", error.what());
        return 1;
    }
}

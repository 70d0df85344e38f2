// robot fk, robot info and robot save.
#include "platform/rudave/GenVec.h"
#include "robotics/Manipulator.h"
#include "tools/common/CommandLine.h"
#include "tools/robot/CalibrationOptions.h"
#include "tools/robot/Commands.h"
#include "tools/robot/ModelOptions.h"
#include "tools/robot/RobotJson.h"
#include "tools/robot/SideViews.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace RobotTool {

namespace {

struct ForwardOptions {
    ModelOptions model;
    std::vector<std::vector<double>> jointSets;
    bool links = false;
    std::string svgPath;
};

// Builds the model once and moves it through the joint sets in order, printing one JSON line for
// each. A refused set does not stop the run: its line has "ok" false, and the frames in it are
// those of the joints the robot then holds.
void forward(const ForwardOptions& options) {
    Manipulator robot;
    options.model.Build(robot);
    SideViews views;
    for (const std::vector<double>& set : options.jointSets) {
        const GenVec joints = ToGenVec(set);
        const bool ok = robot.SetJointValues(joints);
        robot.ForwardKinematics();
        tvx::cli::PrintLine(ForwardJson(robot, joints, ok, options.links));
        // Must follow ForwardKinematics, so that the view gets the frames of this set.
        views.Add(robot);
    }
    // The drawing is written once, after all sets, so a failure to write it comes after the JSON
    // lines are already out. Without a path, Write is not called.
    if (!options.svgPath.empty() && !views.Write(options.svgPath)) {
        throw std::runtime_error("cannot write " + options.svgPath);
    }
}

void save(const ModelOptions& model, const std::string& out) {
    Manipulator robot;
    model.Build(robot);
    if (!robot.SaveManipulator(out.c_str())) {
        throw std::runtime_error("cannot write " + out);
    }
    tvx::JsonObject json;
    // The size is taken from the file on disk, so this has to come after the save has succeeded.
    // The name is also read after it, since saving may rename the model.
    json.text("file", out.c_str())
        .integer("bytes", std::filesystem::file_size(out))
        .text("name", robot.name.GetString());
    tvx::cli::PrintLine(json);
}

} // namespace

void AddModelCommands(CLI::App& app) {
    // The callback holds a share of these options, because parsing and running happen after this
    // function has returned.
    const auto fk = std::make_shared<ForwardOptions>();
    CLI::App* command = app.add_subcommand("fk", "Forward kinematics at each joint set");
    fk->model.AddTo(*command);
    // Each use of the option adds one inner vector, so two uses give two sets and two output
    // lines.
    tvx::cli::AddNumberLists(*command, "--joints", fk->jointSets, 0,
                             "joint values J1,J2,... (degrees or mm); repeat for more sets")
        ->required();
    command->add_flag("--links", fk->links, "each segment's frame, moment and deflection as well");
    command->add_option("--svg", fk->svgPath, "draws the link origins of every set, from the side and above")
        ->type_name("FILE");
    command->callback([fk] { forward(*fk); });

    const auto info = std::make_shared<ModelOptions>();
    command = app.add_subcommand("info", "The model as JSON");
    info->AddTo(*command);
    // The robot is built inside the callback, so a model file is read only when this subcommand is
    // run.
    command->callback([info] {
        Manipulator robot;
        info->Build(robot);
        tvx::cli::PrintLine(ModelJson(robot));
    });

    struct SaveOptions {
        ModelOptions model;
        std::string out;
    };
    const auto saved = std::make_shared<SaveOptions>();
    command = app.add_subcommand("save", "Writes the model to a model file");
    saved->model.AddTo(*command);
    command->add_option("--out", saved->out, "the model file to write (its name becomes the model's)")
        ->type_name("FILE")
        ->required();
    command->callback([saved] { save(saved->model, saved->out); });
}

} // namespace RobotTool

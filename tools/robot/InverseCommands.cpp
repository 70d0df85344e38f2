// robot ik and robot jacobian.
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/TVXMatrix.h"
#include "robotics/Manipulator.h"
#include "robotics/ManipulatorInverseSolverParameters.h"
#include "tools/common/CommandLine.h"
#include "tools/robot/CalibrationOptions.h"
#include "tools/robot/Commands.h"
#include "tools/robot/ModelOptions.h"
#include "tools/robot/RobotJson.h"

#include <memory>
#include <string>
#include <vector>

namespace RobotTool {

namespace {

// What the ik options fill. The tolerances and weights are written straight into the solver's
// parameters, so an option that is not given leaves the solver's default. An empty start or
// weights vector means that the option was not given.
struct InverseOptions {
    ModelOptions model;
    ManipulatorInverseSolverParameters parameters;
    std::vector<double> target;
    std::vector<double> start;
    std::vector<double> weights;
};

// Sets the joints, refused as wrong usage when the model has another number of them.
void setJoints(Manipulator& robot, const char* option, const GenVec& joints) {
    if (!robot.SetJointValues(joints)) {
        throw tvx::cli::UsageError(std::string(option) + ": the model has " +
                                   std::to_string(robot.GetNumJointValues()) + " joints");
    }
}

// Builds the model, places it at the starting joints, solves for the target and prints one JSON
// line. A solve that fails is still reported, with "ok" false and the joints the robot was left
// with, rather than thrown as an error.
void inverse(InverseOptions& options) {
    ManipulatorInverseSolverParameters& parameters = options.parameters;
    if (!options.weights.empty()) {
        parameters.optimization.cx = options.weights[0];
        parameters.optimization.cy = options.weights[1];
        parameters.optimization.cz = options.weights[2];
        // Giving the weights is what switches the weighting on; without them the flag keeps its
        // default.
        parameters.optimization.useToolOrientationWeighting = true;
    }
    Manipulator robot;
    options.model.Build(robot);
    GenVec startJoints;
    // Read even when --start is given, so that the output can show the joints the solve began from
    // in either case.
    robot.GetJointValues(startJoints);
    if (!options.start.empty()) {
        startJoints = ToGenVec(options.start);
        setJoints(robot, "--start", startJoints);
    }
    // Brings the robot's frames in line with the starting joints before the solver uses it.
    robot.ForwardKinematics();
    CStringArray messages;
    Manipulator::InverseKinematicsResult result;
    const std::vector<double>& target = options.target;
    const bool ok =
        robot.InverseKinematics(Transform(target[3], target[4], target[5], target[0], target[1], target[2]),
                                parameters, messages, &result);
    GenVec joints;
    robot.GetJointValues(joints);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < messages.GetSize(); ++i) {
        texts.push_back(messages[i].str());
    }
    tvx::JsonObject json;
    json.boolean("ok", ok)
        .numbers("joints", joints.values())
        .numbers("start", startJoints.values())
        .number("positionError", result.positionError)
        .number("orientationError", result.orientationError)
        .raw("messages", TextsJson(texts))
        .text("jacobian", result.analyticJacobian ? "analytic" : "numeric")
        .integer("evaluations", static_cast<std::uint64_t>(result.evaluations))
        .object("toolInBase", FrameJson(robot.toolInBase));
    tvx::cli::PrintLine(json);
}

// Prints the Jacobian at the given joints as an array of rows. The order matters: the joints are
// set, then the frames are computed from them, then the matrix is taken.
void jacobian(const ModelOptions& model, const std::vector<double>& joints) {
    Manipulator robot;
    model.Build(robot);
    setJoints(robot, "--joints", ToGenVec(joints));
    robot.ForwardKinematics();
    TVXMatrix matrix;
    robot.GetJacobianInBase(matrix);
    // One empty row for each matrix row; the inner loop appends the columns, so a matrix of 6 by 7
    // gives six arrays of seven numbers.
    std::vector<std::vector<double>> rows(matrix.GetNumRows());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < matrix.GetNumCols(); ++c) {
            rows[r].push_back(matrix(r, c));
        }
    }
    tvx::JsonObject json;
    json.numbers("joints", joints).rows("jacobian", rows);
    tvx::cli::PrintLine(json);
}

} // namespace

void AddInverseCommands(CLI::App& app) {
    // Shared with the callback, which runs after this function returns; the options hold
    // references into the same object.
    const auto ik = std::make_shared<InverseOptions>();
    CLI::App* command =
        app.add_subcommand("ik", "Inverse kinematics: the joints that put the tool at a frame");
    ik->model.AddTo(*command);
    // Six numbers are asked for because inverse reads target[0] to target[5] without a check of
    // its own.
    tvx::cli::AddNumbers(*command, "--target", ik->target, 6, "tool frame X,Y,Z,RX,RY,RZ in the robot base")
        ->required();
    // The right number of joints depends on the model, which is not built until the command runs,
    // so setJoints checks it then.
    tvx::cli::AddNumbers(*command, "--start", ik->start, 0, "joints to start from (default: the model's)");
    command
        ->add_option("--position-tolerance", ik->parameters.positionTolerance, "largest position error (mm)")
        ->check(tvx::cli::FiniteNumber());
    command
        ->add_option("--orientation-tolerance", ik->parameters.orientationTolerance,
                     "largest orientation error (degrees)")
        ->check(tvx::cli::FiniteNumber());
    command
        ->add_option("--orientation-weight", ik->parameters.orientationWeight,
                     "residual mm per degree of orientation error")
        ->check(tvx::cli::FiniteNumber());
    // The three numbers match the three that inverse copies to cx, cy and cz.
    tvx::cli::AddNumbers(*command, "--weights", ik->weights, 3,
                         "orientation weights CX,CY,CZ in the target frame (numeric Jacobian)");
    command->callback([ik] { inverse(*ik); });

    struct JacobianOptions {
        ModelOptions model;
        std::vector<double> joints;
    };
    const auto jacobianOptions = std::make_shared<JacobianOptions>();
    // The pointer is reused for the second subcommand; the first belongs to the application and
    // keeps its options and callback.
    command = app.add_subcommand("jacobian", "The Jacobian of the tool in the robot base at a joint set");
    jacobianOptions->model.AddTo(*command);
    tvx::cli::AddNumbers(*command, "--joints", jacobianOptions->joints, 0, "joint values J1,J2,...")
        ->required();
    command->callback([jacobianOptions] { jacobian(jacobianOptions->model, jacobianOptions->joints); });
}

} // namespace RobotTool

// build/bin/robot COMMAND [options]: forward and inverse kinematics, the Jacobian, calibration,
// the searches, the model as JSON, model files and the segment dialog templates, as JSON Lines.
#include "tools/common/CommandLine.h"
#include "tools/robot/Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"", "robot"};
    tvx::cli::Describe(app, "Runs the robotics engine on a robot model and prints JSON Lines.",
                       "robot fk --joints 10,20,-30,40,50,60 --links");
    RobotTool::AddModelCommands(app);
    RobotTool::AddInverseCommands(app);
    RobotTool::AddCalibrateCommand(app);
    RobotTool::AddSearchCommands(app);
    RobotTool::AddDialogCommand(app);
    app.require_subcommand(1);
    return tvx::cli::Run(app, argc, argv);
}

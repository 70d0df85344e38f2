// The robot tool's commands. Each adds its subcommand, with its options and what it runs, to the
// tool's command line; what it runs prints JSON Lines and throws on a failure.
#pragma once

#include <CLI/CLI.hpp>

namespace RobotTool {

void AddModelCommands(CLI::App& app);   // fk, info, save
void AddInverseCommands(CLI::App& app); // ik, jacobian
void AddCalibrateCommand(CLI::App& app);
void AddSearchCommands(CLI::App& app); // discover, kickout
void AddDialogCommand(CLI::App& app);

} // namespace RobotTool

// The robot tool's subcommands beyond forward kinematics and model files. Each takes the whole
// argument list (the subcommand first), prints its JSON and returns the exit status; a bad
// argument throws std::runtime_error.
#pragma once

#include <string>
#include <vector>

namespace RobotTool {

// The value after option args[i]; i moves onto it.
std::string ValueOf(const std::vector<std::string>& args, std::size_t& i);

int InverseCommand(const std::vector<std::string>& args);
int JacobianCommand(const std::vector<std::string>& args);
int CalibrateCommand(const std::vector<std::string>& args);
int DiscoverCommand(const std::vector<std::string>& args);
int KickoutCommand(const std::vector<std::string>& args);
int DialogCommand(const std::vector<std::string>& args);

} // namespace RobotTool

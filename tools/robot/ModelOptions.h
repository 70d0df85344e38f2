// The robot tool's model options: which model, and what to set on it before it is used.
#pragma once

#include "robotics/Manipulator.h"

#include <string>
#include <vector>

namespace RobotTool {

// Numbers separated by ",", read in the C locale; throws std::runtime_error naming the option
// unless there are exactly `count` of them.
std::vector<double> ParseNumbers(const std::string& option, const std::string& text, std::size_t count);

class ModelOptions {
public:
    // Takes argument i (and its value) when it is a model option; false when it is not one.
    // Throws std::runtime_error on a malformed value.
    bool Take(const std::vector<std::string>& args, std::size_t& i);
    // The model file or the default robot, with every option applied. Throws std::runtime_error.
    void Build(Manipulator& robot) const;

private:
    std::string m_modelPath;
    std::vector<std::pair<std::string, std::string>> m_settings; // option, value, in order
};

} // namespace RobotTool

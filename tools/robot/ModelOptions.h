// The robot tool's model options: which model, and what to set on it before it is used. Each
// command that works on a model takes them as a group of its own.
#pragma once

#include "robotics/Manipulator.h"

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace RobotTool {

// A segment's index in the chain ("3" of "3:0,0,50"); std::invalid_argument unless a whole number.
std::size_t ParseSegmentIndex(std::string_view text);

class ModelOptions {
public:
    // Adds --model, --base, --tool, --load, --gravity, --flex, --mass and --limit to the command. The
    // options refer to this object, which must outlive the parse.
    void AddTo(CLI::App& command);
    // The model file or the default robot, with every option applied. Throws std::runtime_error
    // when the model file cannot be read, tvx::cli::UsageError when an option does not fit the
    // model (a segment it lacks, a flexibility on a segment without one).
    void Build(Manipulator& robot) const;

private:
    std::string m_modelPath;
    std::vector<double> m_base, m_tool, m_load, m_gravity; // empty: not given
    // "I:NUMBERS", one per use, in order.
    std::vector<std::string> m_flex, m_mass, m_limit;
};

} // namespace RobotTool

// Checks of the robot tool's option values beyond the shared layer's numbers: the value is read
// as the command will read it, and what that reading throws is the message of the refusal.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace RobotTool {

// Refuses a value when read throws std::invalid_argument, naming its what().
CLI::Validator ReadableBy(std::function<void(const std::string&)> read);

// Comma-separated finite numbers, `count` of them (one or more when 0), in one argument.
CLI::Validator NumberList(std::size_t count);

} // namespace RobotTool

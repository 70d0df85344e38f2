// Options of the robot tool's calibration and search commands.
#pragma once

#include "platform/rudave/GenVec.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

class Manipulator;
class ManipulatorCalibration;

namespace RobotTool {

// Reads "name, x, y, z" lines (mm; blank lines and lines starting with "/" skipped) and sets the
// toolTipOffset of every pose of that name. Throws std::runtime_error on an unreadable file or line.
void SetToolTips(ManipulatorCalibration& calibration, const std::string& path);
// Sets Full flags: "I:PARAM,PARAM,J:PARAM", each parameter (Alpha, A, D, Theta, Fz, Fx, Fy, Beta, L,
// M, X, Y, Z, Rx, Ry, Rz, as the segment's kind has them) of the segment last named by its index.
// Throws tvx::cli::UsageError when the value does not fit the model.
void VaryFullFlags(Manipulator& robot, const std::string& value);
// --vary, one such value per use, in order.
void AddVaryOption(CLI::App& command, std::vector<std::string>& values);
GenVec ToGenVec(const std::vector<double>& values);
// A JSON array of texts.
std::string TextsJson(const std::vector<std::string>& texts);

} // namespace RobotTool

// Options of the robot tool's calibration and search commands.
#pragma once

#include "platform/rudave/GenVec.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

class Manipulator;
class ManipulatorCalibration;

namespace RobotTool {

class ModelOptions;

// The data files of a calibration: joint values and measured tool positions.
struct DataFiles {
    std::string joints;
    std::string positions;

    // --joint-file and --position-file, as a group of their own.
    void AddTo(CLI::App& command, bool required);
    bool Given() const { return !joints.empty() && !positions.empty(); }
    // The model of the options, then the poses of the files. Throws std::runtime_error when the
    // model or the files cannot be read, tvx::cli::UsageError when an option does not fit the model.
    void Load(ManipulatorCalibration& calibration, const ModelOptions& model) const;
};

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

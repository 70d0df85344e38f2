// What the projection tool's command line asks for: its inputs in order, each with the settings in
// force when it is read, and what is printed and drawn at the end.
#pragma once

#include "geometry/math/CRotation3D.h"
#include "geometry/math/CVector3D.h"
#include "tools/projection/TrajectorySession.h"

#include <optional>
#include <string>
#include <vector>

namespace ProjectionTool {

// What the settings hold when an input is read.
struct Settings {
    unsigned colour = 0x0F00FF00;
    double height = 10;
    Geometry::CVector3D at;
    std::optional<Geometry::CRotation3D> rotation;
    std::optional<std::u16string> layer;
    std::optional<std::u16string> group;
    TrajectorySettings trajectory;

    const Geometry::CRotation3D* Rotation() const { return rotation ? &*rotation : nullptr; }
};

enum class Op { File, Text, Line, Circle, Ellipse, Rectangle, Glyphs, Build, Point, Move, Load, Clear };

// The name of an input in the records.
const char* OpName(Op op);
// The trajectory operation of a trajectory input; nothing for the other inputs.
std::optional<TrajectoryOp> TrajectoryOpOf(Op op);

struct Input {
    Op op;
    std::string text; // the file or the text
    std::vector<double> numbers;
    Settings settings;
};

struct Command {
    std::vector<Input> inputs;
    Settings finalSettings; // the settings after the last argument
    std::string svg;        // empty: none
    bool trajectory = false;
    bool frames = false;
    std::string deviceSvg; // empty: none
    bool trajectoryInputs = false;
};

} // namespace ProjectionTool

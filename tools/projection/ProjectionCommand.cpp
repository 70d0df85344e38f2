/*
 * Translates an input's Op into its name for the records and, for trajectory inputs, into the
 * session's operation.
 */
#include "tools/projection/ProjectionCommand.h"

namespace ProjectionTool {

const char* OpName(Op op) {
    switch (op) {
    case Op::File:
        return "file";
    case Op::Text:
        return "text";
    case Op::Line:
        return "line";
    case Op::Circle:
        return "circle";
    case Op::Ellipse:
        return "ellipse";
    case Op::Rectangle:
        return "rectangle";
    case Op::Glyphs:
        return "glyphs";
    case Op::Build:
        return "build";
    case Op::Point:
        return "point";
    case Op::Move:
        return "move";
    case Op::Load:
        return "load";
    case Op::Clear:
        // Clear leaves the switch and shares the last return, so that every path returns a name.
        break;
    }
    return "clear";
}

std::optional<TrajectoryOp> TrajectoryOpOf(Op op) {
    switch (op) {
    case Op::Build:
        return TrajectoryOp::Build;
    case Op::Point:
        return TrajectoryOp::Point;
    case Op::Move:
        return TrajectoryOp::Move;
    case Op::Load:
        return TrajectoryOp::Load;
    case Op::Clear:
        return TrajectoryOp::Clear;
    // ProjectionOptions::Read takes an empty result to mean a projection input, so a new
    // trajectory input needs its own case above.
    default:
        return std::nullopt;
    }
}

} // namespace ProjectionTool

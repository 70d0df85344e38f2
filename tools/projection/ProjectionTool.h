// projection [INPUT | SETTING]...: fills one projection from its inputs in command-line order and
// prints JSON Lines, optionally with an SVG picture.
#pragma once

#include <ostream>
#include <span>

namespace ProjectionTool {

// Runs the tool on its arguments (the program name left out): records on out, messages on err
// (help and wrong usage on standard output and error). Returns the exit code: 0 every input gave
// 1, 1 one gave 0, no reader took a file or a picture cannot be written, 2 wrong usage.
int Run(std::span<const char* const> arguments, std::ostream& out, std::ostream& err);

} // namespace ProjectionTool

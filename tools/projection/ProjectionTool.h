// projection [INPUT | SETTING]...: fills one projection from its inputs in command-line order and
// prints JSON Lines, optionally with an SVG picture.
#pragma once

#include <ostream>
#include <span>

namespace ProjectionTool {

// Runs the tool on its arguments (the program name left out): records on out, messages on err.
// Returns the exit code: 0 every input gave 1, 1 one gave 0 or no reader took a file, 2 bad
// usage, 3 the SVG file cannot be written.
int Run(std::span<const char* const> arguments, std::ostream& out, std::ostream& err);

} // namespace ProjectionTool

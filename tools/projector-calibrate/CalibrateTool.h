// projector-calibrate synth|show|fit --targets FILE [options]: synthesises the angles a projector at
// a given pose measures on the targets, shows a calibration made from the targets as one JSON line
// (optionally with an SVG picture of the PHI/THETA plane), or fits the calibration's pose to the
// measured angles first and shows it after the fit.
#pragma once

#include <istream>
#include <ostream>
#include <span>

namespace CalibrateTool {

// Runs the tool on its arguments (the program name left out), reading "-" from in. Returns 0, 1 when
// the fit fails, or 2 with a message on err for bad options or input.
int Run(std::span<const char* const> arguments, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace CalibrateTool

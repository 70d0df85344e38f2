// projector-calibrate synth|show|fit --targets FILE [options]: synthesises the angles a projector at
// a given pose measures on the targets, shows a calibration made from the targets as one JSON line
// (optionally with an SVG picture of the PHI/THETA plane), or fits the calibration's pose to the
// measured angles first and shows it after the fit.
#pragma once

#include "tools/projector-calibrate/Options.h"

#include <istream>
#include <ostream>

namespace CalibrateTool {

// Runs the command of the options, reading the angles "-" from in. Returns 0, or 1 when the fit
// fails; throws std::runtime_error when an input cannot be read or an output cannot be written.
int Run(const Options& options, std::istream& in, std::ostream& out);

} // namespace CalibrateTool

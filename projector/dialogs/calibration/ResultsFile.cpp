/*
 * Builds the text in memory by walking the points by index, looking each one up by name and adding
 * seven formatted numbers for every point it keeps. An Owned holds each looked-up object for one
 * pass of the loop, also when the point is skipped.
 */
#include "projector/dialogs/calibration/ResultsFile.h"

#include "projector/dialogs/calibration/Owned.h"
#include "projector/tracking/IPoint.h"

#include <algorithm>
#include <cstdio>

namespace Quorix::Device::Projector::Calibration {
namespace {

void append(std::string& out, const char* format, double value) {
    char buffer[128];
    // snprintf returns the length the full text would need, or a negative number on failure. The
    // clamp keeps the count within the buffer: a failure adds nothing, and 1e200, which needs 205
    // characters, adds the 127 that fit.
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    out.append(buffer, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1)));
}

} // namespace

std::string CalibrationResultsText(const ICalibration& calibration) {
    std::string out;
    for (unsigned i = 0; i < calibration.GetPointCount(); ++i) {
        const WCHAR* name = calibration.GetPoint(i);
        if (name == nullptr) {
            continue;
        }
        const Owned<Geometry::CVector3D> position(calibration.GetPointPosition(name));
        const Owned<Tracking::IPoint> measured(calibration.GetPointTracking(name));
        const Owned<Tracking::IPoint> predicted(calibration.GetPredictedPoint(name));
        // Everything is checked before the first append, so a skipped point never leaves half a
        // line.
        if (!position || !measured || !predicted || !measured->IsInRange()) {
            continue;
        }
        append(out, "%.3lf", position->x);
        append(out, "\t%.3lf", position->y);
        append(out, "\t%.3lf", position->z);
        append(out, "\t%.3lf", measured->GetPhi());
        append(out, "\t%.3lf", measured->GetTheta());
        append(out, "\t%.3lf", predicted->GetPhi());
        append(out, "\t%.3lf\r\n", predicted->GetTheta());
    }
    return out;
}

} // namespace Quorix::Device::Projector::Calibration

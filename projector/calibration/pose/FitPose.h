// The calibration fit over the measured points: a starting pose from the spatial estimate when the
// points spread out of their plane, else (or when that estimate fails or is far off) from the plane
// estimate in the points' plane frame, then the refinement, whose result is the fit's.
#pragma once

#include "platform/win32/WinTypes.h"
#include "projector/calibration/pose/PoseFit.h"

namespace Quorix::Device::Projector {

// FALSE with last error 87 and nothing changed for fewer than 4 points, positions or angles that are
// not finite, points that all coincide or lie on one line, and sets too narrow for a plane (no
// direction from the centroid at least about 45 degrees off the farthest point's, or the second
// point within 0.5 mm of the centroid). FALSE with the pose put back when the plane estimate fails;
// otherwise the result of the refinement. account tells what ran.
BOOL FitPose(PoseFit& fit, const MeasuredPoint* points, int count, FitAccount& account);

// The fit's first stage alone: the starting pose FitPose refines, with the same refusals.
BOOL EstimatePose(PoseFit& fit, const MeasuredPoint* points, int count, FitAccount& account);

} // namespace Quorix::Device::Projector

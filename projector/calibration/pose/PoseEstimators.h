// Closed-form starting poses of the calibration fit from linear least-squares fits over the
// measured points. On success each leaves its pose in fit.rotation and fit.translation and its
// residuals (device degrees) in fit.meanError and fit.maxError; on failure it changes nothing
// (last error 8 when its storage cannot be allocated, the SVD's when a fit fails).
#pragma once

#include "platform/win32/WinTypes.h"
#include "projector/calibration/pose/PoseFit.h"

namespace Quorix::Device::Projector {

// Targets on one plane: a homography from plane coordinates to the angles' tangents. Expects the
// plane frame (z along the plane's normal) in fit.rotation and fit.translation. Fails when the
// homography has no scale (s = 0 or not finite) or a zero column.
BOOL EstimatePlanar(PoseFit& fit, const MeasuredPoint* points, int count);

// Targets spread in space: a projective fit of the tangents, then two linear fits for the rows of
// the pose. Fewer points than its 7 parameters give the minimum-norm solution.
BOOL EstimateSpatial(PoseFit& fit, const MeasuredPoint* points, int count);

} // namespace Quorix::Device::Projector

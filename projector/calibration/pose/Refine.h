// Levenberg-Marquardt refinement of an estimated pose (and, with fit.scaling, of both scaling
// factors) over all measured points.
#pragma once

#include "platform/win32/WinTypes.h"
#include "projector/calibration/pose/PoseFit.h"

namespace Quorix::Device::Projector {

// Steps while the damping stays above 0 and below 1e7, at most 1000 steps, until a step fails; then
// the closing step. The refined pose replaces the estimate only when it is finite and lowers the mean
// or the maximum residual. Afterwards the stored residuals are those of the kept pose divided by
// its scalePhi. FALSE (the estimate kept) when the closing step fails or the storage cannot be
// allocated (last error 8, nothing changed). account receives refined and solverCalls.
BOOL Refine(PoseFit& fit, const MeasuredPoint* points, int count, FitAccount& account);

} // namespace Quorix::Device::Projector

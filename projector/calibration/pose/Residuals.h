// The residual figures of a pose: how far the angles the pose predicts lie from the measured ones.
#pragma once

#include "projector/calibration/pose/PoseFit.h"

namespace Quorix::Device::Projector {

struct ResidualFigures {
    double mean = 0.0;
    // Not a number when any residual is not a number.
    double max = 0.0;
};

// Predicted angles in radians by the projection model (q = R p + t seen along -z, folded into
// [-pi/2, pi/2]) times phiPerRadian and thetaPerRadian, against the points' measured angles.
ResidualFigures Residuals(const Geometry::CRotation3D& rotation, const Geometry::CVector3D& translation,
                          const MeasuredPoint* points, int count, double phiPerRadian, double thetaPerRadian);

} // namespace Quorix::Device::Projector

// What the calibration fit works on: the measured points, and the pose, angle scaling and residual
// figures of a calibration, which the estimators and the refinement read and change.
#pragma once

#include "geometry/math/CRotation3D.h"
#include "geometry/math/CVector3D.h"

namespace Quorix::Device::Projector {

// A target whose device angles were measured.
struct MeasuredPoint {
    Geometry::CVector3D world; // mm
    double phi = 0.0;          // device degrees
    double theta = 0.0;        // device degrees
};

struct PoseFit {
    // World-to-projector rotation and translation (mm).
    Geometry::CRotation3D rotation;
    Geometry::CVector3D translation;
    // Radians per device degree.
    double scalePhi = 0.0;
    double scaleTheta = 0.0;
    // The refinement also fits both scaling factors.
    bool scaling = false;
    // Residuals as stored: device degrees after an estimate, divided by scalePhi after the refinement.
    double meanError = 0.0;
    double maxError = 0.0;
};

// Which estimate gave the starting pose, whether the refined pose was kept, how many solver steps
// ran (the closing step included) and the chi-square the refinement ended at.
enum class FitEstimate { None, Planar, Spatial, PlanarAfterSpatial };

struct FitAccount {
    FitEstimate estimate = FitEstimate::None;
    bool refined = false;
    int solverCalls = 0;
    double chiSquare = 0.0;
};

} // namespace Quorix::Device::Projector

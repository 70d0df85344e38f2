// Targets and the angles a projector at a known pose measures on them, for the fit's tests and
// benchmark.
#pragma once

#include "projector/calibration/pose/PoseFit.h"
#include "projector/tracking/CPoint.h"

#include <cstdint>
#include <vector>

namespace Quorix::Device::Projector {

// The pose the samples were measured from: R(10, -5, 3 degrees), t = (-1000, -500, -3000) mm.
Geometry::CRotation3D SampleRotation();
Geometry::CVector3D SampleTranslation();

// The corners of the 2000 x 1000 mm plate at z = 0.
std::vector<Geometry::CVector3D> Plate4();
// The plate's corners, then the same at z = 1000.
std::vector<Geometry::CVector3D> Box8();
// count targets drawn on the plate (depth 0) or in the 2000 x 1000 x depth box.
std::vector<Geometry::CVector3D> RandomTargets(int count, double depth, std::uint64_t seed);

struct Measurement {
    Geometry::CRotation3D rotation;
    Geometry::CVector3D translation;
    double scalePhi;
    double scaleTheta;
    // Standard deviation of Gaussian noise on each angle (device degrees).
    double noise = 0.0;
    std::uint64_t seed = 1;
};

// The angles the projector reports, kept as a tracking record keeps them: in 1/256 of a 90/65536
// degree angle word, read back as float.
std::vector<MeasuredPoint> Measure(const std::vector<Geometry::CVector3D>& targets, const Measurement& m);

// Stores device angles as a found record (status 0x0D): the nearest 1/256 of an angle word, as word
// and signed fraction byte.
void StoreAngles(Tracking::CPoint& record, double phi, double theta);

// A calibration's defaults: identity, t = (0, 0, -2000), pi/180 per device degree.
PoseFit DefaultFit();

} // namespace Quorix::Device::Projector

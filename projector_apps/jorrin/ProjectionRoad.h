// One projection on its way to the device: a new projection and trajectory, lines added in
// millimetres, then the trajectory built through a calibration and projected. Releases what it made.
#pragma once

#include "projector/calibration/ICalibration.h"
#include "projector/device/IProjector.h"
#include "projector/projection/IProjection.h"
#include "projector/trajectory/ITrajectory.h"
#include "projector_apps/jorrin/Released.h"

namespace Jorrin {

class Projector;

class ProjectionRoad {
public:
    explicit ProjectionRoad(const Projector& layer) : m_layer(layer) {}

    // Stops the projector, then makes an empty projection and a trajectory (0, 1); false (nothing
    // kept) when either is missing.
    bool Open();
    void AddLine(double x1, double y1, double z1, double x2, double y2, double z2, DWORD colour);
    unsigned LineCount() const;
    // Builds the trajectory anew from every line so far and projects it (frame argument 50).
    bool Project(Quorix::Device::Projector::ICalibration* calibration);

private:
    const Projector& m_layer;
    Released<Quorix::Device::Projector::IProjection> m_projection;
    Released<Quorix::Device::Projector::ITrajectory> m_trajectory;
};

} // namespace Jorrin

/*
 * Takes lines to the device in a fixed order: Open, AddLine for each line, then Project. AddLine
 * uses the projection without a test, so it may be called only after Open has returned true;
 * LineCount and Project cope with a road that never opened. The road holds a reference to the
 * device layer, which must outlive it.
 */
#include "projector_apps/jorrin/ProjectionRoad.h"

#include "projector_apps/jorrin/Projector.h"

namespace Jorrin {

bool ProjectionRoad::Open() {
    if (m_layer.m_projector == nullptr || m_layer.m_control == nullptr) {
        return false;
    }
    m_layer.m_projector->Stop();
    m_projection.reset(m_layer.m_control->CreateProjection());
    if (!m_projection) {
        return false;
    }
    m_projection->Clear();
    m_trajectory.reset(m_layer.m_projector->CreateTrajectory(FALSE, 1));
    if (!m_trajectory) {
        m_projection.reset();
        return false;
    }
    return true;
}

void ProjectionRoad::AddLine(double x1, double y1, double z1, double x2, double y2, double z2, DWORD colour) {
    const BOOL added = m_projection->AddLine(x1, y1, z1, x2, y2, z2, colour);
    // The observer hears of refused lines too, with the device's answer beside the coordinates.
    m_layer.noteLine(AddedLine{{x1, y1, z1, x2, y2, z2}, colour, added});
}

unsigned ProjectionRoad::LineCount() const {
    return m_projection ? m_projection->GetCount() : 0;
}

bool ProjectionRoad::Project(Quorix::Device::Projector::ICalibration* calibration) {
    if (!m_trajectory || calibration == nullptr) {
        return false;
    }
    // Build appends: the trajectory starts empty so that each line is drawn once.
    m_trajectory->Clear();
    if (!m_trajectory->Build(m_projection.get(), calibration, nullptr)) {
        return false;
    }
    return m_layer.m_projector->Project(m_trajectory.get(), 50) != 0;
}

} // namespace Jorrin

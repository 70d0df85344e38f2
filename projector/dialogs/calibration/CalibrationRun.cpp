/*
 * Keeps the counters that tie each tracking result to its row. The target may move on while the
 * last result is pending, so the counted row and k stay behind for Averaged.
 */
#include "projector/dialogs/calibration/CalibrationRun.h"

namespace Quorix::Device::Projector::Calibration {

void CalibrationRun::Toggle() {
    m_active = !m_active;
}

void CalibrationRun::Start() {
    m_target = 0;
    m_count = 0;
    m_countedRow = -1;
    m_k = 0;
}

// With perTarget 3 the third call moves m_target on, yet m_k stays 3 until the new row's first
// call.
void CalibrationRun::RunTrackingStarted(unsigned perTarget) {
    const int row = static_cast<int>(m_target);
    if (row != m_countedRow) {
        m_countedRow = row;
        m_k = 0;
    }
    ++m_k;
    if (++m_count >= perTarget) {
        ++m_target;
        m_count = 0;
    }
}

void CalibrationRun::TrackingStarted(int row) {
    m_trackedRow = row;
}

// Running mean: stored 10, tracked 13 and k = 3 give 20/3 + 13/3 = 11; k = 1 gives the tracked
// angle alone.
double CalibrationRun::Averaged(double stored, double tracked) const {
    if (!m_active || m_k == 0 || m_trackedRow != m_countedRow) {
        return tracked;
    }
    const double k = m_k;
    return stored * (k - 1.0) / k + tracked / k;
}

} // namespace Quorix::Device::Projector::Calibration

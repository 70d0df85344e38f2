#include "projector/calibration/CCalibration.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WinError.h"
#include "projector/calibration/pose/FitPose.h"

#include <memory>
#include <new>

namespace Quorix::Device::Projector {

// The measured points in point order, with the angles of their tracking records, go to the fit of
// pose/FitPose.h, which works on a copy of the pose, scaling and residuals; the copy comes back
// whatever the result (a refused fit leaves it unchanged).
BOOL CCalibration::CalculateRotationTranslation() {
    m_lastFit = FitAccount();
    // Room for every point; the measured ones are taken in one pass over the records.
    const std::unique_ptr<MeasuredPoint[]> measured(new (std::nothrow) MeasuredPoint[m_points.size()]);
    if (measured == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    unsigned count = 0;
    for (const Calibration::CTarget& point : m_points) {
        if (IsMeasured(point.tracking)) {
            measured[count++] = {point.position, point.tracking.GetPhi(), point.tracking.GetTheta()};
        }
    }
    if (count < 4) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PoseFit fit;
    fit.rotation = m_rotation;
    fit.translation = m_translation;
    fit.scalePhi = m_scalePhi;
    fit.scaleTheta = m_scaleTheta;
    fit.scaling = m_fitScaling == 1;
    fit.meanError = m_meanResidual;
    fit.maxError = m_maxResidual;
    const BOOL fitted = FitPose(fit, measured.get(), static_cast<int>(count), m_lastFit);
    m_rotation = fit.rotation;
    m_translation = fit.translation;
    m_scalePhi = fit.scalePhi;
    m_scaleTheta = fit.scaleTheta;
    m_meanResidual = fit.meanError;
    m_maxResidual = fit.maxError;
    return fitted;
}

} // namespace Quorix::Device::Projector

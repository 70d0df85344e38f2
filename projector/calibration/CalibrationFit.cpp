#include "projector/calibration/CCalibration.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WinError.h"

namespace Quorix::Device::Projector {

// The pose estimators and their refinement come with the numerical solvers; until then a fit with
// enough measured points reports that it is not supported and leaves the pose as it is.
BOOL CCalibration::CalculateRotationTranslation() {
    SetLastError(GetMeasuredPointCount() < 4 ? ERROR_INVALID_PARAMETER : ERROR_NOT_SUPPORTED);
    return FALSE;
}

} // namespace Quorix::Device::Projector

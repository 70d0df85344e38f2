// The operations that take a calibration through ICalibration. The path builders need the
// library's own calibration class behind it; until it is part of the library every calibration is
// refused (last error 87).
#include "projector/trajectory/CTrajectory.h"

#include "platform/win32/LastError.h"

namespace Quorix::Device::Projector {

namespace {

BOOL Refuse() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

} // namespace

BOOL CTrajectory::Load(const WCHAR*) {
    return Refuse();
}

BOOL CTrajectory::Build(IProjection*, ICalibration*, const WCHAR*) {
    return Refuse();
}

BOOL CTrajectory::AddEllipsePath(const CProjectionEllipse*, ICalibration*) {
    return Refuse();
}

BOOL CTrajectory::AddLinePath(const CProjectionLine*, ICalibration*) {
    return Refuse();
}

} // namespace Quorix::Device::Projector

/*
 * Holds the status test and the angle reduction as pure functions without dialog state.
 */
#include "projector/dialogs/calibration/DialogRules.h"

#include <cmath>

namespace Quorix::Device::Projector::Calibration {

bool KeepsTrackedAngles(BYTE status) {
    constexpr BYTE kMeasured = 0x01 | 0x04 | 0x08; // on target, valid, finished
    // All three bits are required: 0x0D and 0x0F pass, 0x05 does not.
    return (status & kMeasured) == kMeasured;
}

double PlaneAngle(double degrees) {
    // 370 gives 10 and -370 gives -10.
    return std::fmod(degrees, 360.0);
}

} // namespace Quorix::Device::Projector::Calibration

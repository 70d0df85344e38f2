/*
 * Starts points at -45 degrees, outside the accepted range, so a new point is not in range.
 */
#include "projector/tracking/CPoint.h"

namespace Quorix::Device::Projector::Tracking {
namespace {

constexpr float kUnmeasuredDegrees = -45.0f;
constexpr float kRangeDegrees = 44.0f;

bool InRange(float degrees) {
    // Both limits are excluded, and a NaN fails too.
    return degrees > -kRangeDegrees && degrees < kRangeDegrees;
}

} // namespace

CPoint::CPoint() : CStatus(kUnmeasuredDegrees, kUnmeasuredDegrees) {}

BOOL CPoint::IsInRange() const {
    return InRange(GetPhi()) && InRange(GetTheta()) ? TRUE : FALSE;
}

} // namespace Quorix::Device::Projector::Tracking

// The ramped path of the older encoding, which has no per-point timing: the path itself carries
// the dynamics, with points crowded at the ends of every move and line (halving ramps) and spread
// along straight runs. Touching collinear lines of one colour are joined first; every point is
// checked against the calibration's maximum angle. Each helper appends at the index its counter
// gives and advances it only on success; failures leave the last error: 111 the points do not fit,
// 592 a point lies outside the area or beyond the maximum angle.
#pragma once

#include "projector/trajectory/IDeviceTransform.h"

namespace Quorix::Device::Projector {

class CProjection;
class CProjectionEllipse;
class CProjectionLine;

namespace RampedPath {

inline constexpr WORD kCapacity = 10000;
inline constexpr DWORD kPointsDoNotFit = 111;
inline constexpr DWORD kOutsideArea = 592;

// λ: the largest |angle word| a move or line end may have, trunc(maxAngle x 32768 / 45) capped at
// 32767 (a maximum angle of 45 degrees or more); -1, refusing every point, when not finite.
int Limit(float maxAngle);

// Flags word of a lit point: intensity (colour >> 24) & 0x0F in the high byte, 0x2000 red,
// 0x1000 green, duration byte 0xFF.
WORD LitFlags(unsigned colour);

// Joins each line with its successor when both are lines of one colour that touch in angle space
// and run in the same direction; writes the join cosine of every touching pair.
void MergeLines(CProjection& projection, const IDeviceTransform& transform);

// The dark jump from a to b (all points with a's flags).
bool Move(const CDevicePoint& a, const CDevicePoint& b, int limit, CDevicePoint* points, WORD& counter);
bool LinePoints(const CProjectionLine& line, const IDeviceTransform& transform, int limit,
                CDevicePoint* points, WORD& open);
bool EllipsePoints(const CProjectionEllipse& ellipse, const IDeviceTransform& transform, CDevicePoint* points,
                   WORD& open);

// Traces the projection after points[0, open) and closes the path with a move back to record 0;
// count ends after the closing move. Null transform or points: last error 87.
BOOL Trace(CProjection& projection, const IDeviceTransform* transform, CDevicePoint* points, WORD& open,
           WORD& count);

} // namespace RampedPath
} // namespace Quorix::Device::Projector

// The pose of a scan from its rotation matrix and translation.
#pragma once

#include "pointcloud/conversion/PointTransform.h"
#include "pointcloud/records/tvxE57DataHeaderValues.h"

namespace tvx {

// The unit quaternion of the rotation r (row-major) by the branch on its trace or its largest
// diagonal element that keeps the square root away from zero; the translation is t.
tvxE57Pose MatrixToQuaternion(const ScanTransform& transform);

} // namespace tvx

// Small vector and angle helpers of the calibration fit.
#pragma once

#include "geometry/math/CMatrix3Dx3D.h"
#include "geometry/math/CVector3D.h"

namespace Quorix::Device::Projector {

double Dot(const Geometry::CVector3D& a, const Geometry::CVector3D& b);
Geometry::CVector3D Cross(const Geometry::CVector3D& a, const Geometry::CVector3D& b);
Geometry::CVector3D Difference(const Geometry::CVector3D& a, const Geometry::CVector3D& b);
// a * b
Geometry::CMatrix3Dx3D Product(const Geometry::CMatrix3Dx3D& a, const Geometry::CMatrix3Dx3D& b);
// An atan2 result brought into [-pi/2, pi/2] (the angle of atan(y / x)).
double FoldedAngle(double angle);
bool IsFinite(const Geometry::CVector3D& v);

} // namespace Quorix::Device::Projector

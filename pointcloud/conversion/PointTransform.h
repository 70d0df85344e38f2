// Moving source points into the common frame: the scan transform (row-major 3 x 3 rotation r and
// translation t), its construction from a pose quaternion, and spherical coordinates.
#pragma once

#include "pointcloud/records/tvxE57DataHeaderValues.h"
#include "pointcloud/records/tvxE57Point.h"

namespace tvx {

struct ScanTransform {
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t[3] = {0, 0, 0};
};

// r = identity, t = 0.
void SetIdentity(ScanTransform& transform);

// The rotation of the quaternion w, x, y, z as stored (not normalised first); each column is then
// divided by its length when that length exceeds 1e-6. t is the pose translation.
ScanTransform QuaternionToMatrix(const tvxE57Pose& pose);

struct CartesianPoint {
    double x, y, z;
};

// Angles in radians as stored in the file.
CartesianPoint SphericalToCartesian(double range, double azimuth, double elevation);

// Fills a stored point with r * (x, y, z) + t and the colour bytes; the tag keeps its value.
inline void TransformPoint(double x, double y, double z, BYTE red, BYTE green, BYTE blue,
                           const ScanTransform& transform, tvxE57Point& out) {
    const auto& r = transform.r;
    out.x = r[0][0] * x + r[0][1] * y + r[0][2] * z + transform.t[0];
    out.y = r[1][0] * x + r[1][1] * y + r[1][2] * z + transform.t[1];
    out.z = r[2][0] * x + r[2][1] * y + r[2][2] * z + transform.t[2];
    out.red = red;
    out.green = green;
    out.blue = blue;
}

} // namespace tvx

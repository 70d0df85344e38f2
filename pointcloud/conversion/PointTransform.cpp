/*
 * Builds the scan transform from a pose and converts spherical coordinates to Cartesian ones. The
 * resulting matrix multiplies column vectors, so each column is the image of one source axis.
 */
#include "pointcloud/conversion/PointTransform.h"

#include <cmath>

namespace tvx {

void SetIdentity(ScanTransform& transform) {
    transform = ScanTransform{};
}

ScanTransform QuaternionToMatrix(const tvxE57Pose& pose) {
    const double w = pose.rotation.w, x = pose.rotation.x, y = pose.rotation.y, z = pose.rotation.z;
    ScanTransform m;
    auto& r = m.r;
    // For w = z = sqrt(0.5) this entry is 0.5 - 0.5 = 0 and r[1][0] is 2 * 0.5 = 1: the x axis
    // turns onto y.
    r[0][0] = w * w + x * x - y * y - z * z;
    r[1][0] = 2 * (x * y + w * z);
    r[2][0] = 2 * (x * z - w * y);
    r[0][1] = 2 * (x * y - w * z);
    r[1][1] = w * w - x * x + y * y - z * z;
    r[2][1] = 2 * (y * z + w * x);
    r[0][2] = 2 * (x * z + w * y);
    r[1][2] = 2 * (y * z - w * x);
    r[2][2] = w * w - x * x - y * y + z * z;
    for (int column = 0; column < 3; ++column) {
        const double length = std::sqrt(r[0][column] * r[0][column] + r[1][column] * r[1][column] +
                                        r[2][column] * r[2][column]);
        // A column's length is the squared length of the quaternion, so the limit is reached at a
        // quaternion length of 0.001. Smaller columns stay undivided, which also avoids dividing
        // by zero.
        if (length > 1e-6) {
            for (int row = 0; row < 3; ++row) {
                r[row][column] /= length;
            }
        }
    }
    m.t[0] = pose.translationX;
    m.t[1] = pose.translationY;
    m.t[2] = pose.translationZ;
    return m;
}

CartesianPoint SphericalToCartesian(double range, double azimuth, double elevation) {
    // Multiplied in this order: range · cos(azimuth) · cos(elevation); another order differs in the
    // last bit for many points.
    const double cosElevation = std::cos(elevation);
    // Elevation counts from the xy plane, not from the z axis: at elevation 0, z is 0.
    return {range * std::cos(azimuth) * cosElevation, range * std::sin(azimuth) * cosElevation,
            range * std::sin(elevation)};
}

} // namespace tvx

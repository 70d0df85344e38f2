/*
 * Turns a scan's rotation matrix into a quaternion, dividing by the component that is sure to be
 * large enough, and copies the translation unchanged.
 */
#include "ptx/MatrixToQuaternion.h"

#include <cmath>

namespace tvx {

tvxE57Pose MatrixToQuaternion(const ScanTransform& transform) {
    const auto& r = transform.r;
    const double trace = r[0][0] + r[1][1] + r[2][2];
    tvxE57Quaternion q;
    if (trace > 0) {
        // The identity has trace 3, so s = 0.25, w = 1 and the other components are 0.
        const double s = 0.5 / std::sqrt(trace + 1);
        q.w = 0.25 / s;
        q.x = (r[2][1] - r[1][2]) * s;
        q.y = (r[0][2] - r[2][0]) * s;
        q.z = (r[1][0] - r[0][1]) * s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        // For a rotation with trace <= 0, the largest diagonal element keeps the root's argument
        // at 1 or more. A half turn about x, diag(1, -1, -1), gives s = 4, x = 1 and w = 0.
        const double s = 2 * std::sqrt(1 + r[0][0] - r[1][1] - r[2][2]);
        q.w = (r[2][1] - r[1][2]) / s;
        q.x = s / 4;
        q.y = (r[0][1] + r[1][0]) / s;
        q.z = (r[0][2] + r[2][0]) / s;
    } else if (r[1][1] > r[2][2]) {
        const double s = 2 * std::sqrt(1 + r[1][1] - r[0][0] - r[2][2]);
        q.w = (r[0][2] - r[2][0]) / s;
        q.x = (r[0][1] + r[1][0]) / s;
        q.y = s / 4;
        q.z = (r[1][2] + r[2][1]) / s;
    } else {
        const double s = 2 * std::sqrt(1 + r[2][2] - r[0][0] - r[1][1]);
        q.w = (r[1][0] - r[0][1]) / s;
        q.x = (r[0][2] + r[2][0]) / s;
        q.y = (r[1][2] + r[2][1]) / s;
        q.z = s / 4;
    }
    tvxE57Pose pose;
    pose.rotation = q;
    pose.translationX = transform.t[0];
    pose.translationY = transform.t[1];
    pose.translationZ = transform.t[2];
    return pose;
}

} // namespace tvx

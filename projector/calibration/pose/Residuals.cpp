/*
 * Projects each point through the pose and gathers the absolute differences of both angles into a
 * mean and a maximum.
 */
#include "projector/calibration/pose/Residuals.h"

#include "projector/calibration/pose/PoseMath.h"

#include <cmath>

namespace Quorix::Device::Projector {

ResidualFigures Residuals(const Geometry::CRotation3D& rotation, const Geometry::CVector3D& translation,
                          const MeasuredPoint* points, int count, double phiPerRadian,
                          double thetaPerRadian) {
    double sum = 0.0;
    double max = 0.0;
    const auto take = [&](double residual) {
        sum += residual;
        // A residual that is not a number makes the maximum one too instead of being skipped.
        if (residual > max || std::isnan(residual)) {
            // Once the maximum is not a number, later comparisons with it are false, so ordinary
            // residuals cannot replace it.
            max = residual;
        }
    };
    for (int k = 0; k < count; ++k) {
        const Geometry::CVector3D q = rotation * points[k].world + translation;
        const double d = -q.z;
        take(std::fabs(FoldedAngle(std::atan2(q.x, d)) * phiPerRadian - points[k].phi));
        take(std::fabs(FoldedAngle(std::atan2(q.y, d)) * thetaPerRadian - points[k].theta));
    }
    // Each point contributes two residuals; a count of 0 makes the mean 0 / 0, not a number.
    return {sum / (2.0 * count), max};
}

} // namespace Quorix::Device::Projector

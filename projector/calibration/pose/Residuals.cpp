#include "projector/calibration/pose/Residuals.h"

#include "projector/calibration/pose/ArcTangent.h"
#include "projector/calibration/pose/PoseMath.h"
#include "projector/solvers/WideLoops.h"

#include <cmath>

namespace Quorix::Device::Projector {

namespace {

// The sum and the maximum of the residuals in the order taken.
struct Figures {
    double sum = 0.0;
    double max = 0.0;

    void take(double residual) {
        sum += residual;
        // A residual that is not a number makes the maximum one too instead of being skipped.
        if (residual > max || std::isnan(residual)) {
            max = residual;
        }
    }
};

// The pose and the factors, with the rotation's rows at hand.
struct Pose {
    Geometry::CVector3D rows[3];
    Geometry::CVector3D translation;
    double phiPerRadian;
    double thetaPerRadian;

    // R p + t of a point: x, y and the distance -z along the projector's axis.
    struct Projected {
        double x;
        double y;
        double d;
    };
    Projected project(const MeasuredPoint& point) const {
        return {Dot(rows[0], point.world) + translation.x, Dot(rows[1], point.world) + translation.y,
                -(Dot(rows[2], point.world) + translation.z)};
    }

    // Point k's PHI and THETA residuals from its angles.
    void take(const MeasuredPoint& point, double phi, double theta, Figures& figures) const {
        figures.take(std::fabs(phi * phiPerRadian - point.phi));
        figures.take(std::fabs(theta * thetaPerRadian - point.theta));
    }
};

// The figures of points 0 .. count - 1, a point at a time or two (kWide; the same arctangents).
template <bool kWide> Figures figuresOf(const Pose& pose, const MeasuredPoint* points, int count) {
    Figures figures;
    int k = 0;
    if constexpr (kWide) {
        for (; k + 1 < count; k += 2) {
            const Pose::Projected first = pose.project(points[k]);
            const Pose::Projected second = pose.project(points[k + 1]);
            DoubleQuad angles;
            FoldedArcTangents(DoubleQuad{first.x, first.y, second.x, second.y},
                              DoubleQuad{first.d, first.d, second.d, second.d}, angles);
            pose.take(points[k], angles[0], angles[1], figures);
            pose.take(points[k + 1], angles[2], angles[3], figures);
        }
    }
    for (; k < count; ++k) {
        const Pose::Projected q = pose.project(points[k]);
        const DoublePair angles = FoldedArcTangents(DoublePair{q.x, q.y}, DoublePair{q.d, q.d});
        pose.take(points[k], angles[0], angles[1], figures);
    }
    return figures;
}

TVX_WIDE_BUILD Figures wideFiguresOf(const Pose& pose, const MeasuredPoint* points, int count) {
    return figuresOf<true>(pose, points, count);
}

} // namespace

ResidualFigures Residuals(const Geometry::CRotation3D& rotation, const Geometry::CVector3D& translation,
                          const MeasuredPoint* points, int count, double phiPerRadian,
                          double thetaPerRadian) {
    const Pose pose{
        {rotation.row(0), rotation.row(1), rotation.row(2)}, translation, phiPerRadian, thetaPerRadian};
    const Figures figures = Solvers::HasWideVectors() ? wideFiguresOf(pose, points, count)
                                                      : figuresOf<false>(pose, points, count);
    return {figures.sum / (2.0 * count), figures.max};
}

} // namespace Quorix::Device::Projector

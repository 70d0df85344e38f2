/*
 * Compares the mean and the largest absolute residual of a pose with those of a plain loop over
 * the points, bit for bit. The loop defines the expected order of summation and the treatment of
 * NaN, so a faster implementation has to reproduce both.
 */
#include "projector/calibration/pose/Residuals.h"

#include "projector/calibration/pose/PoseMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace Quorix::Device::Projector {
namespace {

std::uint64_t bitsOfDouble(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The figures written out: a point at a time, PHI before THETA.
ResidualFigures plainFigures(const Geometry::CRotation3D& rotation, const Geometry::CVector3D& translation,
                             const std::vector<MeasuredPoint>& points, double phiPerRadian,
                             double thetaPerRadian) {
    double sum = 0.0;
    double max = 0.0;
    for (const MeasuredPoint& point : points) {
        // The factors here multiply: they are units of reading per radian, the inverse of the
        // scales in a fit.
        const Geometry::CVector3D q = rotation * point.world + translation;
        const double residuals[] = {
            std::fabs(FoldedAngle(std::atan2(q.x, -q.z)) * phiPerRadian - point.phi),
            std::fabs(FoldedAngle(std::atan2(q.y, -q.z)) * thetaPerRadian - point.theta)};
        for (const double residual : residuals) {
            // Floating-point sums depend on their order, so adding the residuals in another
            // sequence could change the last bits of the mean.
            sum += residual;
            // A NaN fails every comparison and has to be let in explicitly. Once it is the
            // maximum, no later finite residual exceeds it, so it stays.
            if (residual > max || std::isnan(residual)) {
                max = residual;
            }
        }
    }
    return {sum / (2.0 * static_cast<double>(points.size())), max};
}

TEST(ResidualsTest, FiguresAreThoseOfEachPointInTurn) {
    std::mt19937_64 random(41);
    std::uniform_real_distribution<double> position(-2000.0, 2000.0);
    std::uniform_real_distribution<double> angle(-0.6, 0.6);
    const Geometry::CRotation3D rotation(0.17, -0.09, 0.05);
    const Geometry::CVector3D translation(-1000.0, -500.0, -3000.0);
    // Odd and even counts, so that code taking points in pairs also meets a single point left
    // over.
    for (const int count : {1, 2, 7, 40}) {
        std::vector<MeasuredPoint> points(static_cast<std::size_t>(count));
        for (MeasuredPoint& point : points) {
            point = {
                {position(random), position(random), position(random) / 4.0}, angle(random), angle(random)};
        }
        if (count == 7) {
            // The bad reading sits in the middle, so the finite points after it would expose a
            // maximum that forgets the NaN.
            points[4].phi = std::numeric_limits<double>::quiet_NaN();
        }
        SCOPED_TRACE(count);
        const ResidualFigures expected = plainFigures(rotation, translation, points, 0.9, 1.1);
        const ResidualFigures figures = Residuals(rotation, translation, points.data(), count, 0.9, 1.1);
        EXPECT_EQ(bitsOfDouble(figures.mean), bitsOfDouble(expected.mean));
        EXPECT_EQ(bitsOfDouble(figures.max), bitsOfDouble(expected.max));
        EXPECT_EQ(std::isnan(figures.max), count == 7);
    }
}

} // namespace
} // namespace Quorix::Device::Projector

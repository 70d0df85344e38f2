#include "projector/calibration/pose/SvdFitWork.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace Quorix::Device::Projector {
namespace {

struct Point {
    double x;
    double y;
    double z;
};

void linearBasis(void* context, int row, double* values, int count) {
    const Point& p = static_cast<const Point*>(context)[row];
    const double all[] = {p.x, p.y, p.z, 1.0};
    for (int j = 0; j < count; ++j) {
        values[j] = all[j];
    }
}

// The coefficients of one fit of y on fresh storage.
void fitAlone(Point* points, int rows, const double* y, double* a) {
    SvdFitWork work;
    ASSERT_TRUE(work.Allocate(rows, 4));
    for (int i = 0; i < rows; ++i) {
        work.Y()[i] = y[i];
    }
    ASSERT_TRUE(work.Fit(points, linearBasis, 4, a));
}

// A second right-hand side on the last decomposition gives the fit's own bits, also when a singular
// value was set to 0 (points in a plane).
TEST(SvdFitWorkTest, RefitGivesTheSameCoefficientsAsAFit) {
    Point spread[] = {
        {100, 200, 30}, {-900, 1500, 400}, {2500, -800, 900}, {-1200, -2500, -700}, {40, 60, 80}};
    Point plane[] = {{100, 200, 0}, {-900, 1500, 0}, {2500, -800, 0}, {-1200, -2500, 0}, {40, 60, 0}};
    const double first[] = {0.3, -0.1, 0.7, 0.2, -0.4};
    const double second[] = {1.5, 2.5, -3.5, 0.25, 9.0};
    for (Point* points : {spread, plane}) {
        double expected[4];
        fitAlone(points, 5, second, expected);
        SvdFitWork work;
        ASSERT_TRUE(work.Allocate(5, 4));
        for (int i = 0; i < 5; ++i) {
            work.Y()[i] = first[i];
        }
        double a[4];
        ASSERT_TRUE(work.Fit(points, linearBasis, 4, a));
        for (int i = 0; i < 5; ++i) {
            work.Y()[i] = second[i];
        }
        ASSERT_TRUE(work.Refit(a));
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a[j]), std::bit_cast<std::uint64_t>(expected[j])) << j;
        }
    }
}

} // namespace
} // namespace Quorix::Device::Projector

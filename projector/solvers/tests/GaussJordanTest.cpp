/*
 * Checks the in-place linear solver against Eigen's full-pivot LU and against input it has to
 * refuse. GaussJordan replaces the matrix by its inverse and the right-hand sides by the
 * solutions, so the tests keep their own copies or recompute what they compare with. The failure
 * tests also pin the last error.
 */
#include "projector/solvers/GaussJordan.h"

#include "platform/win32/LastError.h"
#include "projector/solvers/tests/RowMatrix.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace Quorix::Device::Projector::Solvers {
namespace {

TEST(GaussJordanTest, InverseAndSolutionMatchFullPivotLu) {
    std::mt19937_64 random(6);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (const int order : {1, 3, 6, 8, 12, 16}) {
        SCOPED_TRACE(order);
        RowMatrix a(order, order);
        RowMatrix b(order, 1);
        Eigen::MatrixXd ea(order, order);
        Eigen::VectorXd eb(order);
        for (int i = 0; i < order; ++i) {
            for (int j = 0; j < order; ++j) {
                // One draw goes to both matrices, so the two solvers start from identical values.
                ea(i, j) = a(i, j) = value(random);
            }
            eb(i) = b(i, 0) = value(random);
        }
        ASSERT_TRUE(GaussJordan(a.rows(), order, b.rows(), 1));
        const Eigen::FullPivLU<Eigen::MatrixXd> lu(ea);
        const Eigen::MatrixXd inverse = lu.inverse();
        const Eigen::VectorXd solution = lu.solve(eb);
        for (int i = 0; i < order; ++i) {
            for (int j = 0; j < order; ++j) {
                // The tolerance follows the largest entry of the reference: with a maximum of 50,
                // each entry may be off by 5e-11, even one close to 0.
                EXPECT_NEAR(a(i, j), inverse(i, j), 1e-12 * inverse.cwiseAbs().maxCoeff());
            }
            EXPECT_NEAR(b(i, 0), solution(i), 1e-12 * solution.cwiseAbs().maxCoeff());
        }
    }
}

TEST(GaussJordanTest, SingularAndUndefinedMatricesFailWith1003) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double values[9];
    };
    // In the fourth-row-free 3 x 3 layout, "dependent columns" has a second column of twice the
    // first. The last case has its only number in the centre, so a candidate pivot exists although
    // the matrix is undefined.
    const Case cases[] = {
        {"zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"equal rows", {1, 2, 3, 1, 2, 3, 4, 5, 6}},
        {"dependent columns", {1, 2, 3, 2, 4, 6, 7, 14, 5}},
        {"not a number", {nan, nan, nan, nan, nan, nan, nan, nan, nan}},
        {"a number among undefined ones", {nan, nan, nan, nan, 1, nan, nan, nan, nan}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowMatrix a(3, 3);
        RowMatrix b(3, 2);
        for (int i = 0; i < 9; ++i) {
            a(i / 3, i % 3) = c.values[i];
        }
        for (int i = 0; i < 6; ++i) {
            b(i / 2, i % 2) = 0.5 + i;
        }
        // Clears the error of the previous case, which would otherwise satisfy the check below.
        SetLastError(0);
        EXPECT_FALSE(GaussJordan(a.rows(), 3, b.rows(), 2));
        EXPECT_EQ(GetLastError(), ERROR_CAN_NOT_COMPLETE);
        // The right-hand sides as they were.
        for (int i = 0; i < 6; ++i) {
            // Exact comparison is possible because 0.5 + i has no rounding; any elimination step
            // left behind in b would show.
            EXPECT_EQ(b(i / 2, i % 2), 0.5 + i) << i;
        }
    }
}

TEST(GaussJordanTest, OrdersBelowOneAreRefused) {
    RowMatrix a(1, 1);
    RowMatrix b(1, 1);
    SetLastError(0);
    // Only the order is invalid here; the matrices themselves are real 1 x 1 storage.
    EXPECT_FALSE(GaussJordan(a.rows(), 0, b.rows(), 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
} // namespace Quorix::Device::Projector::Solvers

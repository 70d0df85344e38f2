#include "projector/solvers/GaussJordan.h"

#include "platform/win32/LastError.h"
#include "projector/solvers/tests/RowMatrix.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

namespace Quorix::Device::Projector::Solvers {
namespace {

TEST(GaussJordanTest, InverseAndSolutionMatchFullPivotLu) {
    std::mt19937_64 random(6);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (const int order : {6, 8}) {
        SCOPED_TRACE(order);
        RowMatrix a(order, order);
        RowMatrix b(order, 1);
        Eigen::MatrixXd ea(order, order);
        Eigen::VectorXd eb(order);
        for (int i = 0; i < order; ++i) {
            for (int j = 0; j < order; ++j) {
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
        RowMatrix b(3, 1);
        for (int i = 0; i < 9; ++i) {
            a(i / 3, i % 3) = c.values[i];
        }
        GaussJordanWork work;
        SetLastError(0);
        EXPECT_FALSE(GaussJordan(a.rows(), 3, b.rows(), 1, work));
        EXPECT_EQ(GetLastError(), ERROR_CAN_NOT_COMPLETE);
    }
}

// The solve without the inverse gives GaussJordan's solution bit for bit, and its failures.
TEST(GaussJordanTest, SolveAloneGivesTheSameSolutionAndFailures) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int> small(-2, 2);
    struct Case {
        const char* name;
        int order;
        // 0: random values, 1: small integers (ties between pivots), 2: a zero row, 3: a NaN entry
        int kind;
    };
    const Case cases[] = {{"random 6", 6, 0}, {"random 8", 8, 0}, {"ties 6", 6, 1},
                          {"ties 8", 8, 1},   {"singular", 6, 2}, {"not a number", 6, 3}};
    for (const Case& c : cases) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(c.name);
            RowMatrix a(c.order, c.order);
            RowMatrix b(c.order, 1);
            double dense[GaussJordanWork::kMaxOrder][GaussJordanWork::kMaxOrder] = {};
            double rhs[GaussJordanWork::kMaxOrder] = {};
            for (int i = 0; i < c.order; ++i) {
                for (int j = 0; j < c.order; ++j) {
                    const double v = c.kind == 1 ? small(random) : value(random);
                    a(i, j) = dense[i][j] = c.kind == 2 && i == 3 ? 0.0 : v;
                }
                b(i, 0) = rhs[i] = value(random);
            }
            if (c.kind == 3) {
                a(2, 4) = dense[2][4] = nan;
            }
            GaussJordanWork work;
            SetLastError(0);
            const BOOL full = GaussJordan(a.rows(), c.order, b.rows(), 1, work);
            const DWORD fullError = GetLastError();
            SetLastError(0);
            ASSERT_EQ(GaussJordanSolve(dense, c.order, rhs, work), full);
            EXPECT_EQ(GetLastError(), fullError);
            for (int i = 0; full && i < c.order; ++i) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(rhs[i]), std::bit_cast<std::uint64_t>(b(i, 0))) << i;
            }
        }
    }
}

TEST(GaussJordanTest, OrdersOutsideTheWorkStorageAreRefused) {
    RowMatrix a(17, 17);
    RowMatrix b(17, 1);
    GaussJordanWork work;
    SetLastError(0);
    EXPECT_FALSE(GaussJordan(a.rows(), 17, b.rows(), 1, work));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(GaussJordan(a.rows(), 0, b.rows(), 1));
}

} // namespace
} // namespace Quorix::Device::Projector::Solvers

#include "projector/solvers/GaussJordan.h"

#include "platform/win32/LastError.h"
#include "projector/solvers/WideLoops.h"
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

// The elimination in blocks (with work storage and one right-hand side) gives the inverse and the
// solution of the general one bit for bit, and its failures with what it leaves; the solve without
// the inverse gives the same solution and failures. Both builds, wide and plain. One work storage of
// each kind serves a build's eliminations in turn, so that the pivots one tries first are sometimes
// right (a matrix again with a larger diagonal, as in a fit) and sometimes wrong (another matrix,
// another order).
TEST(GaussJordanTest, EliminationsInBlocksGiveTheGeneralOnesBitsAndFailures) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int> small(-2, 2);
    enum Kind { kRandom, kTies, kZeroRow, kNotANumber, kNoNumbers };
    struct Case {
        const char* name;
        int order;
        Kind kind;
    };
    // Orders on both sides of each width of the solve's rows (b takes the column after a's).
    const Case cases[] = {{"random 1", 1, kRandom},  {"random 3", 3, kRandom},    {"random 4", 4, kRandom},
                          {"random 6", 6, kRandom},  {"random 7", 7, kRandom},    {"random 8", 8, kRandom},
                          {"random 9", 9, kRandom},  {"random 15", 15, kRandom},  {"random 16", 16, kRandom},
                          {"ties 6", 6, kTies},      {"ties 8", 8, kTies},        {"ties 12", 12, kTies},
                          {"singular", 6, kZeroRow}, {"one NaN", 6, kNotANumber}, {"all NaN", 6, kNoNumbers}};
    for (const bool wide : {true, false}) {
        g_wideBuildsAllowed = wide;
        GaussJordanWork solveWork;
        GaussJordanWork blockWork;
        for (const Case& c : cases) {
            for (int round = 0; round < 20; ++round) {
                SCOPED_TRACE(testing::Message()
                             << c.name << (wide ? ", wide, round " : ", plain, round ") << round);
                double dense[GaussJordanWork::kMaxOrder][GaussJordanWork::kMaxOrder] = {};
                double rhs[GaussJordanWork::kMaxOrder] = {};
                for (int i = 0; i < c.order; ++i) {
                    for (int j = 0; j < c.order; ++j) {
                        const double v = c.kind == kTies ? small(random) : value(random);
                        dense[i][j] = c.kind == kNoNumbers ? nan : c.kind == kZeroRow && i == 3 ? 0.0 : v;
                    }
                    rhs[i] = value(random);
                }
                if (c.kind == kNotANumber) {
                    dense[2][4] = nan;
                }
                // Every other round the last matrix again with its diagonal 1.5 times larger.
                for (int again = 0; again < 2; ++again) {
                    RowMatrix a(c.order, c.order);
                    RowMatrix b(c.order, 1);
                    double solution[GaussJordanWork::kMaxOrder];
                    for (int i = 0; i < c.order; ++i) {
                        dense[i][i] *= again == 0 ? 1.0 : 1.5;
                        for (int j = 0; j < c.order; ++j) {
                            a(i, j) = dense[i][j];
                        }
                        b(i, 0) = solution[i] = rhs[i];
                    }
                    RowMatrix blockA = a;
                    RowMatrix blockB = b;
                    SetLastError(0);
                    const BOOL full = GaussJordan(a.rows(), c.order, b.rows(), 1);
                    const DWORD fullError = GetLastError();
                    SetLastError(0);
                    ASSERT_EQ(GaussJordan(blockA.rows(), c.order, blockB.rows(), 1, blockWork), full);
                    EXPECT_EQ(GetLastError(), fullError);
                    for (int i = 0; i < c.order; ++i) {
                        for (int j = 0; j < c.order; ++j) {
                            EXPECT_EQ(std::bit_cast<std::uint64_t>(blockA(i, j)),
                                      std::bit_cast<std::uint64_t>(a(i, j)))
                                << i << ", " << j;
                        }
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(blockB(i, 0)),
                                  std::bit_cast<std::uint64_t>(b(i, 0)))
                            << i;
                    }
                    SetLastError(0);
                    ASSERT_EQ(GaussJordanSolve(dense, c.order, solution, solveWork), full);
                    EXPECT_EQ(GetLastError(), fullError);
                    // The solution, or on a failure the right-hand side as it was.
                    for (int i = 0; i < c.order; ++i) {
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(solution[i]),
                                  std::bit_cast<std::uint64_t>(full ? b(i, 0) : rhs[i]))
                            << i;
                    }
                }
            }
        }
    }
    g_wideBuildsAllowed = true;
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

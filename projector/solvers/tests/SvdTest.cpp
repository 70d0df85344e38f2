/*
 * Checks the decomposition, back-substitution and least-squares fit on top of it, with LAPACK,
 * Eigen or plain loops written out here as reference. Seeded generators fill row-pointer matrices,
 * the solvers run on those, and the results are copied into Eigen matrices where norms and
 * products are needed. SvdDecompose overwrites its input with U, so a test that still needs the
 * matrix afterwards works on a copy. Tests of refused or failing input set the last error to 0
 * first, so the code they then read comes from the call under test.
 */
#include "projector/solvers/Svd.h"

#include "platform/win32/LastError.h"
#include "projector/solvers/tests/RowMatrix.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <random>
#include <vector>

// LAPACK's driver routines (Fortran calling convention, hidden lengths of the character arguments).
extern "C" void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a,
                        const int* lda, double* s, double* u, const int* ldu, double* vt, const int* ldvt,
                        double* work, const int* lwork, int* info, std::size_t jobuLength,
                        std::size_t jobvtLength);
// No character arguments here, so no hidden lengths follow info as they do for dgesvd_.
extern "C" void dgelsd_(const int* m, const int* n, const int* nrhs, double* a, const int* lda, double* b,
                        const int* ldb, double* s, const double* rcond, int* rank, double* work,
                        const int* lwork, int* iwork, int* info);

namespace Quorix::Device::Projector::Solvers {
namespace {

// Draws row by row from the caller's generator, which moves on with each entry: successive calls
// give different matrices, and a fixed seed gives the same series in each run. Changing the order
// of draws or of the calls changes the data of the tests that follow on the same generator.
RowMatrix randomMatrix(int rows, int columns, std::mt19937_64& random) {
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    RowMatrix m(rows, columns);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            m(i, j) = value(random);
        }
    }
    return m;
}

// Copies entry by entry because the layouts differ: RowMatrix stores rows one after another,
// Eigen's default stores columns. The column order is also what the Fortran routines expect, so
// the result's data can go to LAPACK directly, with the row count as leading dimension.
Eigen::MatrixXd toEigen(const RowMatrix& m) {
    Eigen::MatrixXd e(m.rowCount(), m.columnCount());
    for (int i = 0; i < m.rowCount(); ++i) {
        for (int j = 0; j < m.columnCount(); ++j) {
            e(i, j) = m(i, j);
        }
    }
    return e;
}

// Singular values by LAPACK, descending.
std::vector<double> lapackSingularValues(Eigen::MatrixXd a) {
    const int m = static_cast<int>(a.rows());
    const int n = static_cast<int>(a.cols());
    std::vector<double> s(static_cast<std::size_t>(std::min(m, n)));
    // A work length of -1 asks the routine only for its preferred workspace size, which it returns
    // in query. The matrix is untouched by that call, so the second one can still factor it.
    int lwork = -1;
    int info = 0;
    double query = 0.0;
    const int one = 1;
    // With "N" for both jobs no singular vectors are computed, and the null U and VT are not
    // referenced. Their leading dimensions must still be at least 1, hence one.
    dgesvd_("N", "N", &m, &n, a.data(), &m, s.data(), nullptr, &one, nullptr, &one, &query, &lwork, &info, 1,
            1);
    lwork = static_cast<int>(query);
    std::vector<double> work(static_cast<std::size_t>(lwork));
    // This call destroys the contents of a, which is why the matrix is taken by value.
    dgesvd_("N", "N", &m, &n, a.data(), &m, s.data(), nullptr, &one, nullptr, &one, work.data(), &lwork,
            &info, 1, 1);
    EXPECT_EQ(info, 0);
    return s;
}

// The minimum-norm least-squares solution by LAPACK's divide-and-conquer driver.
Eigen::VectorXd lapackLeastSquares(Eigen::MatrixXd a, const Eigen::VectorXd& b) {
    const int m = static_cast<int>(a.rows());
    const int n = static_cast<int>(a.cols());
    // The same array carries the right side in and the solution out, so it must hold the longer of
    // the two. For a 4 x 7 system it has 7 entries: 4 of b, then 3 zeros, and all 7 are the
    // solution on return.
    const int ldb = std::max(m, n);
    Eigen::VectorXd x = Eigen::VectorXd::Zero(ldb);
    x.head(m) = b;
    std::vector<double> s(static_cast<std::size_t>(std::min(m, n)));
    // A negative rcond makes the routine use machine precision as the threshold below which
    // singular values count as zero for the rank.
    const double rcond = -1.0;
    const int one = 1;
    int rank = 0;
    int info = 0;
    int lwork = -1;
    double query = 0.0;
    int iworkQuery = 0;
    dgelsd_(&m, &n, &one, a.data(), &m, x.data(), &ldb, s.data(), &rcond, &rank, &query, &lwork, &iworkQuery,
            &info);
    lwork = static_cast<int>(query);
    std::vector<double> work(static_cast<std::size_t>(lwork));
    // The query also reports the length of the integer workspace; the lower bound of 1 keeps the
    // array from being empty.
    std::vector<int> iwork(static_cast<std::size_t>(std::max(1, iworkQuery)));
    dgelsd_(&m, &n, &one, a.data(), &m, x.data(), &ldb, s.data(), &rcond, &rank, work.data(), &lwork,
            iwork.data(), &info);
    EXPECT_EQ(info, 0);
    // With more rows than columns the entries after the first n are not part of the solution.
    return x.head(n);
}

TEST(SvdDecomposeTest, MatchesLapackAndReconstructsTheMatrix) {
    struct Size {
        int rows;
        int columns;
    };
    // Tall, square and wide shapes; in the last one there are fewer rows than columns, so at least
    // 3 of the 7 singular values are zero.
    const Size sizes[] = {{20, 8}, {8, 8}, {400, 8}, {200, 7}, {4, 7}};
    std::mt19937_64 random(19);
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.rows << " x " << size.columns);
        const RowMatrix original = randomMatrix(size.rows, size.columns, random);
        // The decomposition replaces this copy by U; original stays as the reference for the
        // rebuilt product.
        RowMatrix u = original;
        RowMatrix v(size.columns, size.columns);
        std::vector<double> w(static_cast<std::size_t>(size.columns));
        ASSERT_TRUE(SvdDecompose(u.rows(), size.rows, size.columns, w.data(), v.rows()));

        // The sort works on a copy because w[j] belongs to column j of U and V. Sorting w itself
        // would break the product below, while the comparison with LAPACK needs descending order.
        std::vector<double> sorted = w;
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        const std::vector<double> reference = lapackSingularValues(toEigen(original));
        const double wmax = reference.front();
        for (std::size_t j = 0; j < sorted.size(); ++j) {
            // LAPACK returns min(rows, columns) values, the solver one for each column. For 4 x 7
            // the first 4 are compared with LAPACK's and the remaining 3 with zero.
            const double expected = j < reference.size() ? reference[j] : 0.0;
            // Rounding errors scale with the largest singular value, so the tolerance is relative
            // to it and not to the value compared, which may be zero.
            EXPECT_NEAR(sorted[j], expected, 1e-12 * wmax) << j;
            EXPECT_GE(w[j], 0.0);
        }

        const Eigen::MatrixXd eu = toEigen(u);
        const Eigen::MatrixXd ev = toEigen(v);
        const Eigen::VectorXd ew = Eigen::Map<const Eigen::VectorXd>(w.data(), size.columns);
        const Eigen::MatrixXd rebuilt = eu * ew.asDiagonal() * ev.transpose();
        EXPECT_LT((rebuilt - toEigen(original)).cwiseAbs().maxCoeff(), 1e-12 * wmax);
        const Eigen::MatrixXd identity = Eigen::MatrixXd::Identity(size.columns, size.columns);
        // Only V is tested for orthonormal columns. U could not pass in the 4 x 7 case, as 7
        // columns of length 4 cannot all be orthogonal and of unit length.
        EXPECT_LT((ev.transpose() * ev - identity).cwiseAbs().maxCoeff(), 1e-12);
    }
}

// A matrix with an entry that is not a number never converges.
TEST(SvdDecomposeTest, AMatrixWithANotANumberFailsWith1003) {
    std::mt19937_64 random(29);
    RowMatrix u = randomMatrix(6, 3, random);
    // One such entry is enough, since it spreads through each sum it takes part in and comparisons
    // with it are false.
    u(1, 1) = std::numeric_limits<double>::quiet_NaN();
    RowMatrix v(3, 3);
    double w[3];
    SetLastError(0);
    EXPECT_FALSE(SvdDecompose(u.rows(), 6, 3, w, v.rows()));
    EXPECT_EQ(GetLastError(), ERROR_CAN_NOT_COMPLETE);
}

TEST(SvdDecomposeTest, SizesBelowOneAreRefused) {
    RowMatrix a(1, 1);
    RowMatrix v(1, 1);
    double w = 0.0;
    SetLastError(0);
    // The matrices have one row and column so that the pointers are valid and the row count of 0
    // is the sole reason for the refusal.
    EXPECT_FALSE(SvdDecompose(a.rows(), 0, 1, &w, v.rows()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Basis callbacks read their rows from a row-pointer design matrix.
void designRow(void* context, int row, double* values, int count) {
    // The context must be the address of a RowMatrix, as the cast cannot check it, and count must
    // not exceed its columns.
    const RowMatrix& design = *static_cast<const RowMatrix*>(context);
    for (int j = 0; j < count; ++j) {
        values[j] = design(row, j);
    }
}

// What one fit leaves behind; the coefficients in a mean something only when ok is nonzero.
struct FitResult {
    BOOL ok;
    std::vector<double> a;
    double chiSquare;
};

// Allocates the work matrices for U and V and the singular values for this one fit and drops them
// afterwards. y and sig must have at least as many entries as the design has rows.
FitResult fit(const RowMatrix& design, const std::vector<double>& y, const std::vector<double>& sig) {
    const int rows = design.rowCount();
    const int count = design.columnCount();
    RowMatrix u(rows, count);
    RowMatrix v(count, count);
    std::vector<double> w(static_cast<std::size_t>(count));
    // A sum of squares cannot be -1, so a chi-square that was never written shows up in the
    // comparisons.
    FitResult result{FALSE, std::vector<double>(static_cast<std::size_t>(count)), -1.0};
    // The const_cast is needed because the context travels as a pointer to non-const void;
    // designRow turns it back into a const matrix and only reads it.
    result.ok = SvdFit(const_cast<RowMatrix*>(&design), y.data(), sig.data(), rows, result.a.data(), count,
                       u.rows(), v.rows(), w.data(), &result.chiSquare, designRow);
    return result;
}

// The back-substitution's sums are those of one column at a time, row by row, bit for bit, with a
// zeroed singular value.
TEST(SvdBackSubstituteTest, SumsEachColumnInRowOrder) {
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const int columns : {1, 4, 7, 8, 9, 12}) {
        SCOPED_TRACE(columns);
        const int rows = 37;
        // U and V need not be orthogonal here: the test is about the order of the arithmetic, not
        // about solving a system.
        RowMatrix u = randomMatrix(rows, columns, random);
        RowMatrix v = randomMatrix(columns, columns, random);
        std::vector<double> w(static_cast<std::size_t>(columns));
        std::vector<double> b(static_cast<std::size_t>(rows));
        for (double& value : w) {
            // Shifts the values to between 1 and 3, so that no divisor is near zero except the one
            // set on purpose.
            value = unit(random) + 2.0;
        }
        // For 9 columns this is index 4. For 1 column it is the only value, so the whole solution
        // must be zero.
        w[static_cast<std::size_t>(columns / 2)] = 0.0;
        for (double& value : b) {
            value = unit(random);
        }
        std::vector<double> expected(static_cast<std::size_t>(columns));
        std::vector<double> tmp(static_cast<std::size_t>(columns));
        for (int j = 0; j < columns; ++j) {
            double sum = 0.0;
            for (int i = 0; i < rows; ++i) {
                sum += u(i, j) * b[static_cast<std::size_t>(i)];
            }
            // A zero singular value contributes nothing instead of dividing by zero, which is what
            // gives the minimum-norm solution in a real decomposition.
            tmp[static_cast<std::size_t>(j)] =
                w[static_cast<std::size_t>(j)] != 0.0 ? sum / w[static_cast<std::size_t>(j)] : 0.0;
        }
        for (int j = 0; j < columns; ++j) {
            double sum = 0.0;
            for (int k = 0; k < columns; ++k) {
                sum += v(j, k) * tmp[static_cast<std::size_t>(k)];
            }
            expected[static_cast<std::size_t>(j)] = sum;
        }
        std::vector<double> x(static_cast<std::size_t>(columns));
        ASSERT_TRUE(SvdBackSubstitute(u.rows(), w.data(), v.rows(), rows, columns, b.data(), x.data()));
        // Compared without a tolerance: adding the same terms in another order can change the last
        // bits and would fail here.
        EXPECT_EQ(x, expected);
    }
}

TEST(SvdFitTest, AStraightLineThroughExactData) {
    RowMatrix design(10, 2);
    std::vector<double> y(10);
    for (int i = 0; i < 10; ++i) {
        design(i, 0) = 1.0;
        design(i, 1) = i;
        y[static_cast<std::size_t>(i)] = 2.0 + 3.0 * i;
    }
    const FitResult result = fit(design, y, std::vector<double>(10, 1.0));
    ASSERT_TRUE(result.ok);
    EXPECT_NEAR(result.a[0], 2.0, 1e-12);
    EXPECT_NEAR(result.a[1], 3.0, 1e-12);
    // Residuals of 1e-11 in all ten rows would add up to 1e-21, so this bound still leaves room
    // for rounding.
    EXPECT_NEAR(result.chiSquare, 0.0, 1e-20);

    // Without a chi-square to fill, the same coefficients.
    RowMatrix u(10, 2);
    RowMatrix v(2, 2);
    double w[2];
    double a[2];
    const std::vector<double> sig(10, 1.0);
    ASSERT_TRUE(SvdFit(&design, y.data(), sig.data(), 10, a, 2, u.rows(), v.rows(), w, nullptr, designRow));
    // Exact equality, since leaving out the chi-square must not change how the coefficients are
    // computed.
    EXPECT_EQ(a[0], result.a[0]);
    EXPECT_EQ(a[1], result.a[1]);
}

// The designs of the pose estimators: plane homography (2m x 8), projective fit in space (m x 7,
// also with fewer rows than parameters) and the linear fits after it (m x 4).
RowMatrix estimatorDesign(int kind, int points, std::mt19937_64& random, std::vector<double>& y) {
    std::uniform_real_distribution<double> coordinate(0.0, 2000.0);
    std::uniform_real_distribution<double> tangent(-0.6, 0.6);
    // A homography point gives two equations, one for each tangent, so 4 points are just enough
    // for its 8 parameters.
    const int rows = kind == 8 ? 2 * points : points;
    RowMatrix design(rows, kind);
    y.assign(static_cast<std::size_t>(rows), 0.0);
    for (int k = 0; k < points; ++k) {
        // The declarators are evaluated from left to right, so the draws have a fixed order and
        // the designs repeat for a given seed.
        const double x = coordinate(random), yy = coordinate(random) / 2.0, z = coordinate(random) / 2.0;
        const double tp = tangent(random), tt = tangent(random);
        if (kind == 8) {
            // From tp = -(a0 x + a1 yy + a2) / (1 + a6 x + a7 yy), multiplied by the denominator:
            // the unknowns stay on the left and -tp goes to the right. The second row does the
            // same for tt with a3 to a5, sharing a6 and a7.
            const double r0[] = {x, yy, 1.0, 0.0, 0.0, 0.0, x * tp, yy * tp};
            const double r1[] = {0.0, 0.0, 0.0, x, yy, 1.0, x * tt, yy * tt};
            for (int j = 0; j < 8; ++j) {
                design(2 * k, j) = r0[j];
                design(2 * k + 1, j) = r1[j];
            }
            y[static_cast<std::size_t>(2 * k)] = -tp;
            y[static_cast<std::size_t>(2 * k + 1)] = -tt;
        } else {
            const double s = tp + tt;
            // The 7-parameter fit takes the whole row, the 4-parameter fit only its linear part,
            // the first four entries.
            const double row[] = {x, yy, z, 1.0, s * x, s * yy, s * z};
            for (int j = 0; j < kind; ++j) {
                design(k, j) = row[j];
            }
            // The linear fits after the projective one take a denominator 1 + a . p as factor.
            const double denominator = kind == 4 ? 1.0 + 0.0004 * x : 1.0;
            y[static_cast<std::size_t>(k)] = -s * denominator;
        }
    }
    return design;
}

TEST(SvdFitTest, EstimatorDesignsMatchLapackAndEigen) {
    struct Case {
        int kind;
        int points;
    };
    // The 7-parameter cases with 4 and 6 points have fewer equations than unknowns. Many solutions
    // fit exactly there, and the comparison works because all three solvers must pick the one of
    // minimum norm.
    const Case cases[] = {{8, 4}, {8, 20}, {8, 200}, {7, 4}, {7, 6}, {7, 8}, {7, 200}, {4, 4}, {4, 50}};
    std::mt19937_64 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " parameters, " << c.points << " points");
        std::vector<double> y;
        const RowMatrix design = estimatorDesign(c.kind, c.points, random, y);
        const FitResult result = fit(design, y, std::vector<double>(y.size(), 1.0));
        ASSERT_TRUE(result.ok);
        const Eigen::MatrixXd a = toEigen(design);
        const Eigen::VectorXd b =
            Eigen::Map<const Eigen::VectorXd>(y.data(), static_cast<Eigen::Index>(y.size()));
        const Eigen::VectorXd lapack = lapackLeastSquares(a, b);
        const Eigen::VectorXd eigen = a.bdcSvd(Eigen::ComputeThinU | Eigen::ComputeThinV).solve(b);
        const Eigen::VectorXd ours =
            Eigen::Map<const Eigen::VectorXd>(result.a.data(), static_cast<Eigen::Index>(result.a.size()));
        EXPECT_LT((ours - lapack).norm(), 1e-10 * lapack.norm());
        EXPECT_LT((ours - eigen).norm(), 1e-10 * eigen.norm());
        // The 1 in the tolerance keeps the bound from vanishing with a small right side; where the
        // fit is exact, both sides are only rounding noise.
        EXPECT_NEAR(result.chiSquare, (a * lapack - b).squaredNorm(), 1e-10 * (1.0 + b.squaredNorm()));
    }
}

TEST(SvdFitTest, BadCountsAndZeroDeviationsAreRefused) {
    RowMatrix design(3, 2);
    const std::vector<double> y(3, 1.0);
    struct Case {
        int rows;
        int count;
        double sig;
    };
    // No rows, no parameters, and a deviation of 0, whose reciprocal weight would not be finite.
    // The buffers below fit the largest of these sizes.
    const Case cases[] = {{0, 2, 1.0}, {3, 0, 1.0}, {3, 2, 0.0}};
    for (const Case& c : cases) {
        RowMatrix u(3, 2);
        RowMatrix v(2, 2);
        double w[2] = {};
        double a[2] = {};
        double chiSquare = 0.0;
        const std::vector<double> sig(3, c.sig);
        SetLastError(0);
        EXPECT_FALSE(SvdFit(&design, y.data(), sig.data(), c.rows, a, c.count, u.rows(), v.rows(), w,
                            &chiSquare, designRow));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

} // namespace
} // namespace Quorix::Device::Projector::Solvers

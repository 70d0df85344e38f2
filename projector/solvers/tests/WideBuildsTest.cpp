/*
 * Checks that the decomposition and the curvature sums give identical bits whether or not the wide
 * builds are allowed. Each case runs twice on equal input, the second time inside a scope that
 * clears a global switch, and the outputs are compared as raw memory. The curvature is also
 * compared with a plain loop written here, which fixes the order of its additions. As the switch
 * is global, these runs must not overlap with others that depend on it.
 */
#include "projector/solvers/LevenbergMarquardt.h"
#include "projector/solvers/Svd.h"
#include "projector/solvers/WideLoops.h"
#include "projector/solvers/tests/RowMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <utility>

namespace Quorix::Device::Projector::Solvers {
namespace {

// Stricter than ==: 0.0 and -0.0 differ here, while two NaNs with the same bits are equal. Both
// arrays must hold count contiguous values.
bool sameBits(const double* a, const double* b, int count) {
    return std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(double)) == 0;
}

// The plain builds, whatever the processor, while in scope.
struct PlainBuilds {
    // Needs a named variable, since a temporary would restore the switch at the end of its own
    // statement. The destructor sets true and not the earlier value, so an inner scope would end
    // the effect of an outer one.
    PlainBuilds() { g_wideBuildsAllowed = false; }
    ~PlainBuilds() { g_wideBuildsAllowed = true; }
};

RowMatrix randomWideMatrix(int rows, int columns, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    RowMatrix m(rows, columns);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // Column j is scaled by j + 1, so the columns differ in size: with 8 columns the last
            // one reaches up to 8 in magnitude.
            m(i, j) = unit(random) * (j + 1);
        }
    }
    return m;
}

TEST(WideBuildsTest, SvdGivesTheSameBitsAsThePlainBuild) {
    std::mt19937_64 random(29);
    const struct {
        int rows;
        int columns;
    } sizes[] = {{400, 8}, {101, 8}, {8, 7}, {8, 4}, {5, 7}, {3, 3}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.rows);
        const RowMatrix input = randomWideMatrix(size.rows, size.columns, random);
        RowMatrix wideU(input);
        RowMatrix plainU(input);
        RowMatrix wideV(size.columns, size.columns);
        RowMatrix plainV(size.columns, size.columns);
        // Room for 8 singular values, the largest column count in the list; a wider size needs
        // larger arrays.
        double wideW[8];
        double plainW[8];
        ASSERT_TRUE(SvdDecompose(wideU.rows(), size.rows, size.columns, wideW, wideV.rows()));
        {
            // The inner block ends the plain scope before the comparisons and before the next
            // size, whose first run needs the switch back on.
            const PlainBuilds plain;
            ASSERT_TRUE(SvdDecompose(plainU.rows(), size.rows, size.columns, plainW, plainV.rows()));
        }
        EXPECT_TRUE(sameBits(wideW, plainW, size.columns));
        // One comparison covers the whole matrix because RowMatrix keeps its rows in a single
        // block.
        EXPECT_TRUE(sameBits(&wideU(0, 0), &plainU(0, 0), size.rows * size.columns));
        EXPECT_TRUE(sameBits(&wideV(0, 0), &plainV(0, 0), size.columns * size.columns));
    }
}

// Row i: the sum over all parameters of sin((l + 1) x + a_l) at x = 0.01 i.
class SumModel final : public LevenbergMarquardtModel {
public:
    // Keeps the pointer, not a copy: the array must outlive the evaluations, and this must be
    // called before the first of them.
    void SetParameters(const double* a) override { m_a = a; }
    double Evaluate(int row, double* derivatives) override {
        const double x = 0.01 * row;
        double value = 0.0;
        for (int l = 0; l < kParameters; ++l) {
            const double term = std::sin((l + 1) * x + m_a[l]);
            value += term;
            if (derivatives != nullptr) {
                // The derivative of the sine term by its own a_l; the other terms do not depend on
                // it. A null pointer asks for the value alone.
                derivatives[l] = std::cos((l + 1) * x + m_a[l]);
            }
        }
        return value;
    }

private:
    const double* m_a = nullptr;
};

// The curvature's sums as the solver's loop over the rows adds them, one row and one entry at a time.
void curvatureRowByRow(SumModel& model, const double* y, const double* sig, int rows, const double* a,
                       const int* ia, RowMatrix& alpha, double* beta, double* chiSquare) {
    // Packs the indices of the fitted parameters: flags 1 0 1 0 0 1 1 0 0 0 1 give 0, 2, 5, 6, 10
    // and a count of 5. Rows and columns of alpha and entries of beta follow this packed order.
    int fitted[kParameters];
    int count = 0;
    for (int l = 0; l < kParameters; ++l) {
        if (ia[l] != 0) {
            fitted[count++] = l;
        }
    }
    model.SetParameters(a);
    *chiSquare = 0.0;
    for (int i = 0; i < rows; ++i) {
        double d[kParameters];
        const double dy = y[i] - model.Evaluate(i, d);
        const double weight = 1.0 / (sig[i] * sig[i]);
        for (int j = 0; j < count; ++j) {
            // The weight is multiplied in first and the product reused. Grouping the factors
            // differently could round differently and break the bit comparison.
            const double wt = d[fitted[j]] * weight;
            for (int k = 0; k <= j; ++k) {
                // Adds to what is there, so alpha and beta must be zero on entry. Only the lower
                // triangle is summed.
                alpha(j, k) += wt * d[fitted[k]];
            }
            beta[j] += dy * wt;
        }
        *chiSquare += dy * dy * weight;
    }
    for (int j = 0; j < count; ++j) {
        // The upper triangle is copied once the sums are complete, which makes the matrix exactly
        // symmetric.
        for (int k = 0; k < j; ++k) {
            alpha(k, j) = alpha(j, k);
        }
    }
}

// Deviations of 1 (weights left out) and others, the fitted parameters first or scattered.
TEST(WideBuildsTest, CurvatureGivesTheSameBitsAsThePlainBuildAndTheRowByRowSums) {
    constexpr int kCurvatureRows = 300;
    double y[kCurvatureRows];
    double deviations[kCurvatureRows];
    double ones[kCurvatureRows];
    for (int i = 0; i < kCurvatureRows; ++i) {
        y[i] = std::cos(0.3 * i);
        deviations[i] = 1.0 + 0.001 * i;
        ones[i] = 1.0;
    }
    double a[kParameters];
    for (int l = 0; l < kParameters; ++l) {
        a[l] = 0.1 * l;
    }
    // Flags not listed are zero, so the parameters after the first six are held fixed.
    int six[kParameters] = {1, 1, 1, 1, 1, 1};
    int eight[kParameters] = {1, 1, 1, 1, 1, 1, 1, 1};
    int scattered[kParameters] = {1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1};
    // The pairs hold pointers to the arrays above, not copies of them.
    for (const auto& [ia, sig] : {std::pair{six, deviations},
                                  {six, ones},
                                  {eight, deviations},
                                  {eight, ones},
                                  {scattered, deviations},
                                  {scattered, ones}}) {
        SumModel model;
        RowMatrix wideAlpha(kParameters, kParameters);
        RowMatrix plainAlpha(kParameters, kParameters);
        double wideBeta[kParameters] = {};
        double plainBeta[kParameters] = {};
        double wideChi = 0.0;
        double plainChi = 0.0;
        ComputeCurvature(model, y, sig, kCurvatureRows, a, ia, wideAlpha.rows(), wideBeta, &wideChi);
        {
            const PlainBuilds plain;
            ComputeCurvature(model, y, sig, kCurvatureRows, a, ia, plainAlpha.rows(), plainBeta, &plainChi);
        }
        EXPECT_TRUE(sameBits(&wideAlpha(0, 0), &plainAlpha(0, 0), kParameters * kParameters));
        EXPECT_TRUE(sameBits(wideBeta, plainBeta, kParameters));
        EXPECT_TRUE(sameBits(&wideChi, &plainChi, 1));
        RowMatrix rowAlpha(kParameters, kParameters);
        double rowBeta[kParameters] = {};
        double rowChi = 0.0;
        curvatureRowByRow(model, y, sig, kCurvatureRows, a, ia, rowAlpha, rowBeta, &rowChi);
        // The full matrix is compared, so entries outside the fitted block must also have kept
        // their initial zeros.
        EXPECT_TRUE(sameBits(&wideAlpha(0, 0), &rowAlpha(0, 0), kParameters * kParameters));
        EXPECT_TRUE(sameBits(wideBeta, rowBeta, kParameters));
        EXPECT_TRUE(sameBits(&wideChi, &rowChi, 1));
    }
}

} // namespace
} // namespace Quorix::Device::Projector::Solvers

/*
 * Drives the Levenberg-Marquardt step with small models whose behaviour is known, and compares
 * ComputeCurvature bit for bit with a plain summation. A fit starts with a negative lambda, which
 * initialises the state, continues with the lambda each step leaves behind, and ends with a call
 * at lambda 0 that delivers the covariance and deactivates the state. The Fit fixture holds
 * everything that has to survive between those calls. The models supply values and derivatives,
 * and their flags or scales provoke rejected steps, singular systems and overflow.
 */
#include "projector/solvers/LevenbergMarquardt.h"

#include "platform/win32/LastError.h"
#include "projector/solvers/tests/RowMatrix.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace Quorix::Device::Projector::Solvers {
namespace {

// f(x) = a0 exp(-a1 x) + a2 at x = row / 4, independent of the other parameters (fitting one of them
// makes the system singular). The derivatives can be scaled: a negative scale points the solver uphill.
class ExponentialModel final : public LevenbergMarquardtModel {
public:
    double derivativeScale = 1.0;

    // Keeps the pointer, not a copy: the array must stay alive while Evaluate is called, and later
    // changes to it take effect at once.
    void SetParameters(const double* a) override { m_a = a; }
    double Evaluate(int row, double* derivatives) override {
        const double x = row / 4.0;
        const double e = std::exp(-m_a[1] * x);
        if (derivatives != nullptr) {
            // Writes every entry, so parameters past the third get a derivative of 0 whatever the
            // array held before.
            for (int l = 0; l < kParameters; ++l) {
                derivatives[l] = 0.0;
            }
            // Only the derivatives are scaled, not the returned value. A scale of -1 therefore
            // reverses the proposed step while chi-square is still measured correctly.
            derivatives[0] = e * derivativeScale;
            derivatives[1] = -m_a[0] * x * e * derivativeScale;
            derivatives[2] = derivativeScale;
        }
        return m_a[0] * e + m_a[2];
    }

private:
    const double* m_a = nullptr;
};

// The single-precision neighbours of 0.001 and 0.1 written out as doubles. Lambda is compared
// exactly, so the plain decimal constants would not match.
constexpr double kStartLambda = 0.0010000000474974513;
constexpr double kDecrease = 0.10000000149011612;
constexpr int kRows = 24;

// One fit with its data, parameters and matrices. step() passes pointers to these members, so
// chi-square, lambda and the state carry over from call to call.
struct Fit {
    ExponentialModel model;
    LevenbergMarquardtState state;
    std::vector<double> y = std::vector<double>(kRows);
    std::vector<double> sig = std::vector<double>(kRows, 0.5);
    double a[kParameters] = {};
    // The entries after the third are 0, which holds those parameters fixed; fitting one would
    // give a zero row in the curvature.
    int ia[kParameters] = {1, 1, 1};
    RowMatrix covar{kParameters, kParameters};
    RowMatrix alpha{kParameters, kParameters};
    double chiSquare = 0.0;
    // Negative, so that the first step initialises the state.
    double lambda = -1.0;

    // Data of (5, 0.7, 1); the fit starts at start.
    explicit Fit(const double (&start)[3]) {
        for (int i = 0; i < kRows; ++i) {
            y[static_cast<std::size_t>(i)] = 5.0 * std::exp(-0.7 * i / 4.0) + 1.0;
        }
        for (int l = 0; l < 3; ++l) {
            a[l] = start[l];
        }
    }
    BOOL step() {
        return LevenbergMarquardtStep(state, model, y.data(), sig.data(), kRows, a, ia, covar.rows(),
                                      alpha.rows(), &chiSquare, &lambda);
    }
    // Chi-square computed apart from the solver. It uses sig[0] for every row, which is right only
    // while all deviations are equal, and it leaves the model pointing at the given parameters.
    double chiSquareAt(const double* parameters) {
        double sum = 0.0;
        model.SetParameters(parameters);
        for (int i = 0; i < kRows; ++i) {
            const double r = (y[static_cast<std::size_t>(i)] - model.Evaluate(i, nullptr)) / sig[0];
            sum += r * r;
        }
        return sum;
    }
};

TEST(LevenbergMarquardtTest, StepsKeepTheBooks) {
    struct Case {
        const char* name;
        double start[3];
        double derivativeScale;
        double lambdaAfterFirstStep;
        bool improves;
    };
    // An accepted step multiplies lambda by kDecrease, giving about 0.0001; a rejected one
    // multiplies it by 10, giving about 0.01. Starting at the minimum counts as rejected, since no
    // trial can lower chi-square there.
    const Case cases[] = {
        {"improving", {4.0, 0.5, 1.5}, 1.0, kStartLambda * kDecrease, true},
        {"uphill", {4.0, 0.5, 1.5}, -1.0, kStartLambda * 10.0, false},
        {"at the minimum", {5.0, 0.7, 1.0}, 1.0, kStartLambda * 10.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fit fit(c.start);
        fit.model.derivativeScale = c.derivativeScale;
        const double startChiSquare = fit.chiSquareAt(fit.a);
        ASSERT_TRUE(fit.step());
        EXPECT_TRUE(fit.state.IsActive());
        EXPECT_EQ(fit.lambda, c.lambdaAfterFirstStep);
        if (c.improves) {
            EXPECT_LT(fit.chiSquare, startChiSquare);
            EXPECT_NE(fit.a[0], c.start[0]);
            // Equality holds to the last bit because the deviation is 0.5: dividing by it and
            // weighting by 1 / 0.25 = 4 are both exact scalings by powers of two.
            EXPECT_EQ(fit.chiSquare, fit.chiSquareAt(fit.a));
        } else {
            // A rejected trial must leave no trace in the parameters or in chi-square.
            EXPECT_EQ(fit.chiSquare, startChiSquare);
            for (int l = 0; l < 3; ++l) {
                EXPECT_EQ(fit.a[l], c.start[l]);
            }
        }
        EXPECT_EQ(fit.a[3], 0.0);
    }
}

TEST(LevenbergMarquardtTest, ARunFindsTheParametersAndTheFinishingStepSpreadsTheMatrices) {
    Fit fit({4.0, 0.5, 1.5});
    int steps = 0;
    // Near the minimum steps stop improving and lambda grows tenfold each time; from 0.001, ten
    // rejections in a row reach 1e7. The step limit ends a run that never settles.
    do {
        ASSERT_TRUE(fit.step());
        ++steps;
    } while (fit.lambda < 1e7 && steps < 1000);
    EXPECT_NEAR(fit.a[0], 5.0, 1e-9);
    EXPECT_NEAR(fit.a[1], 0.7, 1e-9);
    EXPECT_NEAR(fit.a[2], 1.0, 1e-9);

    // The curvature at the result, for the inverse the finishing step must give.
    RowMatrix curvature(kParameters, kParameters);
    double beta[kParameters];
    double chiSquare = 0.0;
    ComputeCurvature(fit.model, fit.y.data(), fit.sig.data(), kRows, fit.a, fit.ia, curvature.rows(), beta,
                     &chiSquare);
    Eigen::Matrix3d c;
    // The fitted parameters are the first three, so their curvature fills the leading 3 x 3 block.
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) {
            c(j, k) = curvature(j, k);
        }
    }
    const Eigen::Matrix3d covariance = c.inverse();

    // Overrides the large lambda of the finished run to ask for the finishing step.
    fit.lambda = 0.0;
    ASSERT_TRUE(fit.step());
    EXPECT_FALSE(fit.state.IsActive());
    for (int j = 0; j < kParameters; ++j) {
        for (int k = 0; k < kParameters; ++k) {
            if (j < 3 && k < 3) {
                // The covariance comes from two different inversions and needs a tolerance; alpha
                // is the same sum at the same parameters and must be equal.
                EXPECT_NEAR(fit.covar(j, k), covariance(j, k), 1e-9 * covariance.cwiseAbs().maxCoeff());
                EXPECT_EQ(fit.alpha(j, k), c(j, k));
            } else {
                EXPECT_EQ(fit.covar(j, k), 0.0) << j << ", " << k;
                EXPECT_EQ(fit.alpha(j, k), 0.0) << j << ", " << k;
            }
        }
    }
}

TEST(LevenbergMarquardtTest, FixedParametersBetweenFittedOnesGetZeroRowsAndColumns) {
    Fit fit({4.0, 0.7, 1.5});
    // Parameter 1 is held at its true value, leaving 0 and 2 to be fitted.
    fit.ia[1] = 0;
    ASSERT_TRUE(fit.step());
    EXPECT_EQ(fit.a[1], 0.7);
    // The two fitted parameters occupy rows 0 and 1 of the packed system. The finishing step has
    // to move the second to row 2 and clear row and column 1, which the checks below tell apart.
    fit.lambda = 0.0;
    ASSERT_TRUE(fit.step());
    for (int l = 0; l < kParameters; ++l) {
        EXPECT_EQ(fit.covar(1, l), 0.0);
        EXPECT_EQ(fit.covar(l, 1), 0.0);
    }
    EXPECT_GT(fit.covar(0, 0), 0.0);
    EXPECT_GT(fit.covar(2, 2), 0.0);
}

// f = exp(-a0) against 0: every step improves, so lambda only shrinks.
class EverImprovingModel final : public LevenbergMarquardtModel {
public:
    void SetParameters(const double* a) override { m_a0 = a[0]; }
    double Evaluate(int /*row*/, double* derivatives) override {
        const double f = std::exp(-m_a0);
        if (derivatives != nullptr) {
            for (int l = 0; l < kParameters; ++l) {
                derivatives[l] = 0.0;
            }
            derivatives[0] = -f;
        }
        return f;
    }

private:
    double m_a0 = 0.0;
};

TEST(LevenbergMarquardtTest, ImprovingStepsUnderflowLambdaToZero) {
    EverImprovingModel model;
    LevenbergMarquardtState state;
    const double y = 0.0;
    const double sig = 1.0;
    double a[kParameters] = {};
    // Only the first parameter is fitted; the remaining flags are 0.
    const int ia[kParameters] = {1};
    RowMatrix covar(kParameters, kParameters);
    RowMatrix alpha(kParameters, kParameters);
    double chiSquare = 0.0;
    double lambda = -1.0;
    // The loop of a fit: a lambda of 0 must end it, or the next step would be taken for the
    // finishing one.
    int steps = 0;
    // Lambda shrinks about tenfold per step from 0.001, so it passes the smallest double, near
    // 5e-324, after roughly 320 steps. That is why the limit checked below is 400.
    do {
        ASSERT_TRUE(LevenbergMarquardtStep(state, model, &y, &sig, 1, a, ia, covar.rows(), alpha.rows(),
                                           &chiSquare, &lambda));
        ++steps;
    } while (lambda > 0.0 && lambda < 1e7 && steps < 1000);
    EXPECT_EQ(lambda, 0.0);
    EXPECT_LT(steps, 400);
    EXPECT_TRUE(state.IsActive());
    // With lambda tiny, each step raises a[0] by about 1, so chi-square falls like exp(-2n). After
    // 320 steps it is near 1e-278, still above 0.
    EXPECT_GT(chiSquare, 0.0);
    // Lambda is 0 now, so this same call is taken as the finishing step.
    ASSERT_TRUE(LevenbergMarquardtStep(state, model, &y, &sig, 1, a, ia, covar.rows(), alpha.rows(),
                                       &chiSquare, &lambda));
    EXPECT_FALSE(state.IsActive());
}

TEST(LevenbergMarquardtTest, AStepWithoutAnInitialisedStateIsRefused) {
    Fit fit({4.0, 0.5, 1.5});
    // Neither a normal lambda nor the finishing 0 may run before a negative one has initialised
    // the state.
    for (const double lambda : {0.001, 0.0}) {
        fit.lambda = lambda;
        SetLastError(0);
        EXPECT_FALSE(fit.step());
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST(LevenbergMarquardtTest, AFailingFinishingStepStillEndsTheFit) {
    Fit fit({4.0, 0.5, 1.5});
    // The model does not depend on parameter 3, so its curvature row is all zeros and the system
    // is singular.
    fit.ia[3] = 1;
    SetLastError(0);
    EXPECT_FALSE(fit.step());
    EXPECT_EQ(GetLastError(), ERROR_CAN_NOT_COMPLETE);
    // The state was initialised before the solve failed, so the fit is still open and needs its
    // finishing call.
    EXPECT_TRUE(fit.state.IsActive());
    fit.lambda = 0.0;
    EXPECT_FALSE(fit.step());
    // The finishing call meets the same singular matrix, yet it must still close the state.
    EXPECT_FALSE(fit.state.IsActive());
}

TEST(LevenbergMarquardtTest, AnInfiniteCurvatureFailsWithoutALastError) {
    Fit fit({4.0, 0.5, 1.5});
    // Products of two such derivatives exceed the largest double, about 1.8e308, and become
    // infinite.
    fit.model.derivativeScale = 1e300;
    // An arbitrary marker: finding it unchanged shows that this failure sets no last error.
    SetLastError(12345);
    EXPECT_FALSE(fit.step());
    EXPECT_EQ(GetLastError(), 12345u);
}

// Row i: the sum over all parameters of sin((l + 1) x + a_l) at x = 0.01 i.
class SumModel final : public LevenbergMarquardtModel {
public:
    void SetParameters(const double* a) override { m_a = a; }
    double Evaluate(int row, double* derivatives) override {
        const double x = 0.01 * row;
        double value = 0.0;
        for (int l = 0; l < kParameters; ++l) {
            const double term = std::sin((l + 1) * x + m_a[l]);
            value += term;
            if (derivatives != nullptr) {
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
    // Packs the indices of the fitted parameters: flags 1, 0, 1, 0, 0, 1 give 0, 2, 5. Row j of
    // alpha and beta[j] then belong to parameter fitted[j].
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
        // The order of the operations matters, as the results are compared by bits: the derivative
        // is multiplied by the weight first, then by the second derivative. Sums are added to
        // alpha and beta, so both must come in as zeros.
        for (int j = 0; j < count; ++j) {
            const double wt = d[fitted[j]] * weight;
            for (int k = 0; k <= j; ++k) {
                alpha(j, k) += wt * d[fitted[k]];
            }
            beta[j] += dy * wt;
        }
        *chiSquare += dy * dy * weight;
    }
    // Only the lower triangle was summed; copying it makes the matrix symmetric to the last bit.
    for (int j = 0; j < count; ++j) {
        for (int k = 0; k < j; ++k) {
            alpha(k, j) = alpha(j, k);
        }
    }
}

// Stricter than ==, since it also tells 0.0 from -0.0.
bool sameBits(const double* a, const double* b, int count) {
    return std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(double)) == 0;
}

// Deviations of 1 and others, the fitted parameters first or scattered.
TEST(LevenbergMarquardtTest, CurvatureGivesTheRowByRowSums) {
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
    int six[kParameters] = {1, 1, 1, 1, 1, 1};
    int eight[kParameters] = {1, 1, 1, 1, 1, 1, 1, 1};
    int scattered[kParameters] = {1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1};
    // The first element fixes the type as a pair of pointers, so the arrays are not copied and the
    // other braces convert to the same type.
    for (const auto& [ia, sig] : {std::pair{six, deviations},
                                  {six, ones},
                                  {eight, deviations},
                                  {eight, ones},
                                  {scattered, deviations},
                                  {scattered, ones}}) {
        SumModel model;
        RowMatrix alpha(kParameters, kParameters);
        double beta[kParameters] = {};
        double chiSquare = 0.0;
        ComputeCurvature(model, y, sig, kCurvatureRows, a, ia, alpha.rows(), beta, &chiSquare);
        RowMatrix rowAlpha(kParameters, kParameters);
        double rowBeta[kParameters] = {};
        double rowChi = 0.0;
        curvatureRowByRow(model, y, sig, kCurvatureRows, a, ia, rowAlpha, rowBeta, &rowChi);
        // Reads the whole matrix from its first element, which relies on RowMatrix storing its
        // rows back to back. Entries beyond the fitted block are compared too.
        EXPECT_TRUE(sameBits(&alpha(0, 0), &rowAlpha(0, 0), kParameters * kParameters));
        EXPECT_TRUE(sameBits(beta, rowBeta, kParameters));
        EXPECT_TRUE(sameBits(&chiSquare, &rowChi, 1));
    }
}

} // namespace
} // namespace Quorix::Device::Projector::Solvers

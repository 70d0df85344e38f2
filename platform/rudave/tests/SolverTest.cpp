// The least-squares and pattern-search solvers on small problems with known answers.
#include "platform/rudave/MonitorDuration.h"
#include "platform/rudave/SystemWithHookeJeeves.h"
#include "platform/rudave/TVXLang.h"
#include "platform/rudave/TVXMatrix.h"
#include "platform/rudave/TVXTrace.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Residuals = std::function<void(const std::vector<double>& x, double* r)>;

// A problem given as a function; records where it was last evaluated and checks that the Jacobian is
// asked for only there.
class Problem : public SystemWithHookeJeeves {
public:
    // The steps are filled last, so whatever Prepare and SetParameters leave in them is replaced
    // by the given step.
    Problem(int m, int n, Residuals f, double step = 1e-4) : m_f(std::move(f)) {
        Prepare(m, n);
        OptimizationParameters settings;
        SetParameters(settings, 0);
        for (double& s : steps) {
            s = step;
        }
    }
    void EvaluateResiduals(double* r) override {
        // Recorded before the residuals are computed, so that the tests can compare it with
        // variables when a solver returns, on success and on failure alike.
        lastEvaluated = variables;
        m_f(variables, r);
    }
    void Jacobian(double* jacobian) override {
        // Checked before the base class runs, since any evaluation made while forming the Jacobian
        // would overwrite lastEvaluated.
        EXPECT_EQ(variables, lastEvaluated) << "Jacobian away from the last evaluation";
        SystemSolver::Jacobian(jacobian);
    }
    std::vector<double> lastEvaluated;

private:
    Residuals m_f;
};

// y = a·exp(b·t) sampled exactly at a = 2, b = -0.5.
void exponential(const std::vector<double>& x, double* r) {
    for (int i = 0; i < 8; ++i) {
        const double t = 0.5 * i;
        r[i] = x[0] * std::exp(x[1] * t) - 2.0 * std::exp(-0.5 * t);
    }
}

// The over-determined linear system A·x = b of no exact solution.
const double kA[4][2] = {{1, 0}, {0, 2}, {1, 1}, {3, -1}};
const double kB[4] = {1, 2, 4, 0.5};

void inconsistent(const std::vector<double>& x, double* r) {
    for (int i = 0; i < 4; ++i) {
        r[i] = kA[i][0] * x[0] + kA[i][1] * x[1] - kB[i];
    }
}

TEST(SystemSolver, ConvergesOnAnExactFitAndEndsEvaluatedAtItsAnswer) {
    Problem problem(8, 2, exponential);
    problem.variables = {1.0, 0.0};
    // Both solvers return 0 for failure and another value once they have converged.
    ASSERT_NE(problem.Solve(), 0);
    EXPECT_NEAR(problem.variables[0], 2.0, 1e-8);
    EXPECT_NEAR(problem.variables[1], -0.5, 1e-8);
    EXPECT_EQ(problem.lastEvaluated, problem.variables);
    EXPECT_GT(problem.evaluations, 2);
    EXPECT_GT(problem.robustness, 0.0);
}

TEST(SystemSolver, ConvergesAtANonZeroMinimumWithItsStatistics) {
    Problem problem(4, 2, inconsistent, 0.01);
    ASSERT_NE(problem.Solve(), 0);
    Eigen::Matrix<double, 4, 2> a;
    Eigen::Vector4d b;
    for (int i = 0; i < 4; ++i) {
        a(i, 0) = kA[i][0];
        a(i, 1) = kA[i][1];
        b(i) = kB[i];
    }
    const Eigen::Vector2d best = (a.transpose() * a).ldlt().solve(a.transpose() * b);
    EXPECT_NEAR(problem.variables[0], best(0), 1e-9);
    EXPECT_NEAR(problem.variables[1], best(1), 1e-9);

    // The sum of squares is divided by equations minus variables, 4 - 2 = 2. The covariance is
    // this variance times the inverse of AᵀA.
    const double variance = (a * best - b).squaredNorm() / 2.0;
    const Eigen::Matrix2d expected = variance * (a.transpose() * a).inverse();
    TVXMatrix covariance;
    problem.ComputeSolutionParameterCovariance(covariance);
    ASSERT_EQ(covariance.GetNumRows(), 2u);
    ASSERT_EQ(covariance.GetNumCols(), 2u);
    for (int k = 0; k < 2; ++k) {
        for (int l = 0; l < 2; ++l) {
            // The tolerance is scaled by the first diagonal entry, so that small off-diagonal
            // entries are not held to a needlessly tight relative error.
            EXPECT_NEAR(covariance(k, l), expected(k, l), 1e-9 * std::abs(expected(0, 0)));
        }
    }
    std::vector<double> gradient;
    problem.Gradient(gradient);
    ASSERT_EQ(gradient.size(), 2u);
    EXPECT_NEAR(gradient[0], 0.0, 1e-7);
    EXPECT_NEAR(gradient[1], 0.0, 1e-7);

    // Robustness is the smallest singular value of the Jacobian over the largest. The common
    // factor 0.01, the step of both variables, cancels in that ratio.
    const Eigen::JacobiSVD<Eigen::Matrix<double, 4, 2>> svd(a * 0.01);
    EXPECT_NEAR(problem.robustness, svd.singularValues()(1) / svd.singularValues()(0), 1e-9);
    const long evaluations = problem.evaluations;
    problem.ComputeSolutionParameterCovariance(covariance);
    problem.Gradient(gradient);
    // Covariance and gradient must come from what Solve left behind, without evaluating the
    // residuals again.
    EXPECT_EQ(problem.evaluations, evaluations);
}

TEST(SystemSolver, SurvivesRankDeficiencyAndFewerEquationsThanVariables) {
    struct Case {
        int m;
        Residuals f;
    };
    // In the first case the second equation is twice the first, so every point with x0 + x1 = 3
    // solves it. In the second, one equation has two unknowns. Neither has a unique answer, so the
    // test looks at the residual and not at the variables.
    const Case cases[] = {
        {2, [](const std::vector<double>& x,
               double* r) { r[0] = x[0] + x[1] - 3.0, r[1] = 2 * (x[0] + x[1]) - 6.0; }},
        {1, [](const std::vector<double>& x, double* r) { r[0] = x[0] - 2.0 * x[1] - 1.0; }},
    };
    for (const Case& c : cases) {
        Problem problem(c.m, 2, c.f, 0.01);
        problem.variables = {5.0, -7.0};
        ASSERT_NE(problem.Solve(), 0);
        std::vector<double> r(static_cast<std::size_t>(c.m));
        c.f(problem.variables, r.data());
        EXPECT_NEAR(r[0], 0.0, 1e-9);
        // A direction that the equations do not determine gives a robustness of exactly 0, not
        // just a small number.
        EXPECT_EQ(problem.robustness, 0.0);
    }
}

TEST(SystemSolver, FailsOnEmptySizesNonFiniteResidualsAndTheIterationLimit) {
    Problem noEquations(0, 2, [](const std::vector<double>&, double*) {});
    EXPECT_EQ(noEquations.Solve(), 0);
    // With nothing to vary, the residuals are still evaluated once before Solve reports failure.
    Problem noVariables(3, 0, [](const std::vector<double>&, double* r) { r[0] = r[1] = r[2] = 1.0; });
    EXPECT_EQ(noVariables.Solve(), 0);
    EXPECT_EQ(noVariables.evaluations, 1);
    Problem notANumber(1, 1, [](const std::vector<double>&, double* r) { r[0] = std::nan(""); });
    EXPECT_EQ(notANumber.Solve(), 0);

    Problem limited(8, 2, exponential);
    OptimizationParameters settings;
    // The second argument sets the iteration limit. Two iterations are too few from this start,
    // yet the problem must still end evaluated at the variables it holds.
    limited.SetParameters(settings, 2);
    EXPECT_EQ(limited.GetMaxIterations(), 2);
    limited.variables = {1.0, 0.0};
    EXPECT_EQ(limited.Solve(), 0);
    EXPECT_EQ(limited.lastEvaluated, limited.variables);
}

// y = a·t + a·b·t² sampled exactly at a = 2, b = 0.5. From a = 0 the derivative by b is zero, and
// with b held the problem is linear in a: steps that agree with their model keep the first
// Jacobian, so only a Jacobian taken where the solve stops lets b move.
TEST(SystemSolver, AVariableWithAZeroDerivativeAtTheStartStillMoves) {
    Problem problem(8, 2, [](const std::vector<double>& x, double* r) {
        for (int i = 0; i < 8; ++i) {
            const double t = 1.0 + i;
            // At a = 2 and b = 0.5 the model gives 2·t + t², the very term subtracted here. t runs
            // from 1 to 8, because at t = 0 the equation would say nothing about either variable.
            r[i] = x[0] * t + x[0] * x[1] * t * t - (2.0 * t + t * t);
        }
    });
    problem.variables = {0.0, 0.0};
    ASSERT_NE(problem.Solve(), 0);
    EXPECT_NEAR(problem.variables[0], 2.0, 1e-8);
    EXPECT_NEAR(problem.variables[1], 0.5, 1e-8);
}

TEST(SystemSolver, ZeroResidualsAtTheStartConverge) {
    Problem problem(8, 2, exponential);
    problem.variables = {2.0, -0.5};
    EXPECT_NE(problem.Solve(), 0);
    // Compared exactly: at this start the residuals are all exactly zero, so the solver has no
    // reason to move and must not.
    EXPECT_EQ(problem.variables, (std::vector<double>{2.0, -0.5}));
}

TEST(SystemSolver, TheOptionFlagTracesAndChangesNoResult) {
    std::vector<std::string> lines;
    TVXTrace::SetSink([&](const std::string& line) { lines.push_back(line); });
    std::vector<double> answers[2];
    // lines is not cleared between the rounds, so the run without the flag has to come first for
    // its emptiness check to mean anything.
    for (const bool flag : {false, true}) {
        Problem problem(8, 2, exponential);
        problem.optionFlag = flag;
        problem.variables = {1.0, 0.0};
        problem.Solve();
        answers[flag ? 1 : 0] = problem.variables;
        EXPECT_EQ(lines.empty(), !flag);
    }
    // The sink refers to the local lines, so it must be taken off before that vector goes out of
    // scope.
    TVXTrace::SetSink({});
    EXPECT_EQ(answers[0], answers[1]);
}

TEST(SystemWithHookeJeeves, PatternSearchLowersTheSumAndConverges) {
    for (const bool pattern : {false, true}) {
        Problem problem(4, 2, inconsistent, 0.5);
        problem.usePatternMoves = pattern;
        OptimizationParameters settings;
        // A direct search takes more and smaller moves than the least-squares solver, so it gets a
        // larger limit and is held to 2e-3 instead of 1e-9.
        settings.maxIterations = 1000;
        problem.SetParameters(settings, 0);
        ASSERT_NE(problem.SolveHookeAndJeeves(), 0) << pattern;
        // AᵀA is {11, -2; -2, 6} with determinant 62, and Aᵀb is {6.5, 7.5}. Hence x0 = (6·6.5 +
        // 2·7.5) / 62 = 54 / 62 and x1 = (11·7.5 + 2·6.5) / 62 = 95.5 / 62.
        EXPECT_NEAR(problem.variables[0], 54.0 / 62.0, 2e-3); // the normal equations
        EXPECT_NEAR(problem.variables[1], 95.5 / 62.0, 2e-3);
        EXPECT_EQ(problem.lastEvaluated, problem.variables);
        EXPECT_EQ(problem.robustness, 0.0);
    }
}

TEST(SystemWithHookeJeeves, StopsAfterItsEvaluationBudget) {
    Problem problem(8, 2, exponential, 0.001);
    OptimizationParameters settings;
    problem.SetParameters(settings, 3);
    problem.variables = {1.0, 0.0};
    EXPECT_EQ(problem.SolveHookeAndJeeves(), 0);
    // With a limit of 3 this allows at most 16 evaluations.
    EXPECT_LE(problem.evaluations, 3 * 5 + 1);
    EXPECT_EQ(problem.lastEvaluated, problem.variables);
}

TEST(RudaveServices, MatrixLanguageAndDuration) {
    TVXMatrix matrix(2, 3);
    matrix(1, 2) = 5.0;
    double rows[6] = {};
    matrix.GetGeneric(rows);
    // Element (1, 2) is the last of the 2 by 3 matrix and lands at index 5. Row 2 is one past the
    // end and must throw.
    EXPECT_EQ(rows[5], 5.0);
    EXPECT_THROW(matrix(2, 0), std::out_of_range);

    EXPECT_STREQ(TVXLang.Translate("Joint Limits Exceeded on:").GetString(), "Joint Limits Exceeded on:");

    std::vector<std::string> lines;
    TVXTrace::SetSink([&](const std::string& line) { lines.push_back(line); });
    { const MonitorDuration quiet("quiet", false); }
    { const MonitorDuration logged("logged", true); }
    TVXTrace::SetSink({});
    // MonitorDuration writes its line by the end of its scope, and only when its flag is set, so
    // the two blocks leave a single line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("logged: ", 0), 0u);
}

} // namespace

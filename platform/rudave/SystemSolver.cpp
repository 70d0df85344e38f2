/*
 * Minimises a sum of squared residuals by damped steps, each computed from a singular value
 * decomposition of the Jacobian scaled by steps and column norms. Evaluate stores the residuals
 * from which the forward-difference Jacobian takes its differences, so an evaluation at the same
 * point has to come directly before each Jacobian call. Solve tries steps, adapts the damping to
 * their success and leaves through FinishAt, which stores the residuals and, where asked and
 * finite, the Jacobian at the final point. The covariance and the gradient then work from that
 * stored state.
 */
#include "platform/rudave/SystemSolver.h"

#include "platform/rudave/TVXTrace.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

using Matrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using Column = Eigen::VectorXd;

double sumOfSquares(const std::vector<double>& r) {
    double sum = 0.0;
    for (const double v : r) {
        sum += v * v;
    }
    return sum;
}

bool allFinite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The Jacobian with column j multiplied by step j: derivatives per step.
Matrix scaledJacobian(const std::vector<double>& jacobian, const std::vector<double>& steps, int m, int n) {
    Matrix scaled = Eigen::Map<const Matrix>(jacobian.data(), m, n);
    for (int j = 0; j < n; ++j) {
        scaled.col(j) *= steps[static_cast<std::size_t>(j)];
    }
    return scaled;
}

// An accepted step whose decrease came this close to the predicted one keeps the Jacobian for the
// next step.
constexpr double kReuseAgreement = 0.9;

// Singular values below this share of the largest count as zero.
double rankThreshold(const Eigen::JacobiSVD<Matrix>& svd, int m, int n) {
    const double largest = svd.singularValues().size() > 0 ? svd.singularValues()(0) : 0.0;
    return largest * std::numeric_limits<double>::epsilon() * std::max(m, n);
}

// The length of x in the solve's units: per step, times the column scale.
double norm(const std::vector<double>& x, const std::vector<double>& steps,
            const Eigen::VectorXd& columnScale) {
    double sum = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double u = steps[i] != 0.0 ? x[i] / steps[i] * columnScale(static_cast<Eigen::Index>(i)) : 0.0;
        sum += u * u;
    }
    return std::sqrt(sum);
}

} // namespace

void SystemSolver::Prepare(int equations, int variableCount) {
    m_equations = std::max(0, equations);
    m_variables = std::max(0, variableCount);
    variables.assign(static_cast<std::size_t>(m_variables), 0.0);
    steps.assign(static_cast<std::size_t>(m_variables), 0.0);
    m_solutionJacobian.clear();
    m_solutionResiduals.clear();
    robustness = 0.0;
}

void SystemSolver::SetParameters(const OptimizationParameters& settings, int iterations) {
    m_parameters = settings;
    m_maxIterations = iterations != 0 ? iterations : settings.maxIterations;
}

void SystemSolver::Evaluate(std::vector<double>& residuals) {
    residuals.assign(static_cast<std::size_t>(m_equations), 0.0);
    EvaluateResiduals(residuals.data());
    ++evaluations;
    m_lastResiduals = residuals;
}

void SystemSolver::Jacobian(double* jacobian) {
    // A copy, because each Evaluate below overwrites m_lastResiduals. Afterwards that member can
    // belong to a moved point, so a second call needs a new evaluation at the base point first.
    const std::vector<double> atX = m_lastResiduals;
    const auto n = static_cast<std::size_t>(m_variables);
    std::vector<double> moved;
    for (std::size_t j = 0; j < n; ++j) {
        const double step = steps[j];
        if (step == 0.0) {
            for (std::size_t r = 0; r < atX.size(); ++r) {
                jacobian[r * n + j] = 0.0;
            }
            continue;
        }
        const double start = variables[j];
        variables[j] = start + step;
        Evaluate(moved);
        variables[j] = start;
        for (std::size_t r = 0; r < atX.size(); ++r) {
            jacobian[r * n + j] = (moved[r] - atX[r]) / step;
        }
    }
}

void SystemSolver::Trace(const char* what, int iteration, double sumOfSquares, double damping) const {
    if (!optionFlag) {
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "SystemSolver %s %d: sum of squares %.17g, damping %.6g", what,
                  iteration, sumOfSquares, damping);
    TVXTrace::Write(line);
}

void SystemSolver::FinishAt(const std::vector<double>& x, bool evaluatedAtX, bool keepJacobian) {
    variables = x;
    std::vector<double> residuals;
    m_solutionJacobian.clear();
    robustness = 0.0;
    if (keepJacobian && m_variables > 0 && m_equations > 0) {
        // Jacobian takes m_lastResiduals as its base, so they are first brought to x unless the
        // caller vouches for them.
        if (!evaluatedAtX) {
            Evaluate(residuals);
        }
        std::vector<double> jacobian(static_cast<std::size_t>(m_equations) *
                                     static_cast<std::size_t>(m_variables));
        Jacobian(jacobian.data());
        variables = x;
        if (allFinite(jacobian)) {
            m_solutionJacobian = std::move(jacobian);
            const Eigen::JacobiSVD<Matrix> svd(
                scaledJacobian(m_solutionJacobian, steps, m_equations, m_variables));
            const Column& sigma = svd.singularValues();
            // With fewer equations than variables only m singular values exist and none shows the
            // undetermined directions, so the rank is deficient by count alone. An all-zero
            // Jacobian meets the second test as 0 <= 0, which keeps the ratio below from becoming
            // 0 / 0.
            const bool deficient = m_equations < m_variables ||
                                   sigma(sigma.size() - 1) <= rankThreshold(svd, m_equations, m_variables);
            robustness = deficient ? 0.0 : sigma(sigma.size() - 1) / sigma(0);
        }
    }
    Evaluate(residuals);
    m_solutionResiduals = residuals;
}

int SystemSolver::Solve() {
    const int m = m_equations;
    const int n = m_variables;
    std::vector<double> x = variables;
    if (m == 0 || n == 0) {
        FinishAt(x, false, false);
        return 0;
    }
    std::vector<double> residuals;
    Evaluate(residuals);
    double ssr = sumOfSquares(residuals);
    if (!std::isfinite(ssr)) {
        FinishAt(x, true, false);
        return 0;
    }
    if (ssr == 0.0) {
        FinishAt(x, true, true);
        return 1;
    }
    const double tolerance = m_parameters.convergenceTolerance;
    std::vector<double> jacobian(static_cast<std::size_t>(m) * static_cast<std::size_t>(n));
    double damping = -1.0;
    double growth = 2.0;
    Column columnScale = Column::Zero(n);
    int iteration = 0;
    bool evaluatedAtX = true;
    bool confirming = false; // an accepted step was small: the Jacobian at its point decides
    while (true) {
        Jacobian(jacobian.data());
        variables = x;
        evaluatedAtX = false;
        if (!allFinite(jacobian)) {
            FinishAt(x, false, false);
            return 0;
        }
        // Marquardt's scaling on top of the steps: each column damped against the largest norm it
        // has had, so that a stiff direction does not hold back the others.
        Matrix scaled = scaledJacobian(jacobian, steps, m, n);
        for (int j = 0; j < n; ++j) {
            // The scale only grows, so a column whose derivatives shrink later is not suddenly
            // freed to take long steps. A column that has been zero so far is divided by 1.
            columnScale(j) = std::max(columnScale(j), scaled.col(j).norm());
            scaled.col(j) /= columnScale(j) > 0.0 ? columnScale(j) : 1.0;
        }
        const Eigen::JacobiSVD<Matrix> svd(scaled, Eigen::ComputeThinU | Eigen::ComputeThinV);
        const Column& sigma = svd.singularValues();
        const double threshold = rankThreshold(svd, m, n);
        // The residuals in the basis of the left singular vectors. The part outside that basis
        // cannot be lowered by any step of the linear model, so it is left out.
        Column projected = svd.matrixU().transpose() * Eigen::Map<const Column>(residuals.data(), m);
        if (damping < 0.0) {
            // A share of the largest squared singular value, because damping is added to such
            // squares: a largest value of 2 starts it at 0.004. The lower bound keeps it positive
            // when the Jacobian is zero.
            damping = std::max(1e-3 * sigma(0) * sigma(0), std::numeric_limits<double>::min());
        }
        double scaledX = norm(x, steps, columnScale);
        // The damped step from x and the decrease the linear model predicts for it.
        Column delta;
        double predicted = 0.0;
        const auto propose = [&] {
            Column weights(sigma.size());
            for (Eigen::Index i = 0; i < sigma.size(); ++i) {
                // Along a direction with singular value 1 and damping 1 the weight is 0.5, half
                // the undamped step. More damping shortens the step, and a direction counted as
                // zero does not move.
                weights(i) = sigma(i) > threshold ? sigma(i) / (sigma(i) * sigma(i) + damping) : 0.0;
            }
            delta = -(svd.matrixV() * weights.cwiseProduct(projected));
            // What the linear model leaves of each projected residual. With singular value and
            // damping both 1, half remains, so the predicted decrease is 0.75 of the residual's
            // square.
            const Column kept =
                (Column::Ones(sigma.size()) - sigma.cwiseProduct(weights)).cwiseProduct(projected);
            predicted = projected.squaredNorm() - kept.squaredNorm();
        };
        if (confirming) {
            // Only the Jacobian at the accepted point decides: a variable whose derivative was zero
            // where an older Jacobian was taken may move from here. Converged when the step it
            // proposes (its gradient over curvature and damping) is small or it predicts no decrease.
            propose();
            // The 1 makes the limit absolute near the origin and relative far from it: with
            // tolerance 1e-6 and a length of 99, a step below 1e-4 is small.
            if (delta.norm() < tolerance * (1.0 + scaledX) || predicted <= tolerance * ssr) {
                FinishAt(x, evaluatedAtX, true);
                return 1;
            }
            confirming = false;
        }
        bool fresh = true; // the Jacobian belongs to x
        while (true) {
            if (iteration >= m_maxIterations) {
                FinishAt(x, evaluatedAtX, true);
                return 0;
            }
            ++iteration;
            propose();
            std::vector<double> trial = x;
            for (int j = 0; j < n; ++j) {
                const double scale = columnScale(j) > 0.0 ? columnScale(j) : 1.0;
                // Undoes both scalings: a delta of 0.5 with column scale 2 and step 0.01 moves the
                // variable by 0.0025. A zero step keeps it fixed.
                trial[static_cast<std::size_t>(j)] += steps[static_cast<std::size_t>(j)] * delta(j) / scale;
            }
            variables = trial;
            std::vector<double> trialResiduals;
            Evaluate(trialResiduals);
            const double trialSsr = sumOfSquares(trialResiduals);
            const bool finite = std::isfinite(trialSsr);
            const bool smallStep = delta.norm() < tolerance * (1.0 + scaledX);
            const bool smallChange = finite && std::abs(ssr - trialSsr) <= tolerance * ssr;
            if (finite && trialSsr < ssr) {
                // Nielsen's rule: the damping falls as far as the model proved right.
                const double agreement = predicted > 0.0 ? (ssr - trialSsr) / predicted : 1.0;
                // An agreement of 1 gives factor 0, so the damping drops to a third; 0.5 gives 1
                // and leaves it; 0.25 gives 1.125 and raises it although the step is accepted.
                const double factor = 1.0 - std::pow(2.0 * agreement - 1.0, 3.0);
                damping = std::max(damping * std::max(1.0 / 3.0, factor), std::numeric_limits<double>::min());
                growth = 2.0;
                x = trial;
                residuals = std::move(trialResiduals);
                ssr = trialSsr;
                Trace("step", iteration, ssr, damping);
                if (ssr == 0.0) {
                    FinishAt(x, true, true);
                    return 1;
                }
                if (smallStep || smallChange) {
                    confirming = true; // by a new Jacobian at the new point, right after its evaluation
                    break;
                }
                if (agreement < kReuseAgreement) {
                    break; // a new Jacobian at the new point, right after its evaluation
                }
                // The model held: the next step reuses the Jacobian with the new residuals.
                projected = svd.matrixU().transpose() * Eigen::Map<const Column>(residuals.data(), m);
                scaledX = norm(x, steps, columnScale);
                fresh = false;
                evaluatedAtX = true;
                continue;
            }
            evaluatedAtX = false;
            if (!fresh) {
                // A reused Jacobian failed: a new one at x, right after an evaluation there.
                variables = x;
                // The damping stays as it was, since the failure may lie in the old derivatives.
                // The evaluation also renews the base that the next Jacobian differences against.
                Evaluate(residuals);
                break;
            }
            // Rejections in a row multiply the damping by 2, 4 and 8, so three of them raise it
            // 64-fold and shorten the step quickly. An accepted step sets growth back to 2.
            damping *= growth;
            growth *= 2.0;
            Trace("rejected", iteration, ssr, damping);
            // The Jacobian is fresh here, so a rejected step this short, or one that hardly
            // changed the sum, is taken as convergence at x.
            if (smallStep || smallChange) {
                FinishAt(x, false, true);
                return 1;
            }
        }
    }
}

void SystemSolver::ComputeSolutionParameterCovariance(TVXMatrix& covariance) const {
    const int m = m_equations;
    const int n = m_variables;
    covariance.SetSize(static_cast<std::size_t>(n), static_cast<std::size_t>(n));
    if (m_solutionJacobian.empty()) {
        return;
    }
    const Eigen::JacobiSVD<Matrix> svd(scaledJacobian(m_solutionJacobian, steps, m, n),
                                       Eigen::ComputeThinU | Eigen::ComputeThinV);
    const Column& sigma = svd.singularValues();
    const double threshold = rankThreshold(svd, m, n);
    Column inverseSquares(sigma.size());
    for (Eigen::Index i = 0; i < sigma.size(); ++i) {
        // A direction the residuals do not determine contributes nothing rather than an enormous
        // variance, so a small entry can also belong to an undetermined variable.
        inverseSquares(i) = sigma(i) > threshold ? 1.0 / (sigma(i) * sigma(i)) : 0.0;
    }
    const Matrix scaledPseudoInverse =
        svd.matrixV() * inverseSquares.asDiagonal() * svd.matrixV().transpose();
    // Ten residuals and three variables divide by 7; with no more residuals than variables the
    // divisor stays 1 instead of becoming zero or negative.
    const double variance = sumOfSquares(m_solutionResiduals) / std::max(1, m - n);
    for (int k = 0; k < n; ++k) {
        for (int l = 0; l < n; ++l) {
            // Converts from steps back to the variables' own units: a scaled entry of 4 with steps
            // 0.1 and 0.5 and variance 1 gives 0.2. A zero step gives a zero row and column.
            covariance(static_cast<std::size_t>(k), static_cast<std::size_t>(l)) =
                variance * steps[static_cast<std::size_t>(k)] * scaledPseudoInverse(k, l) *
                steps[static_cast<std::size_t>(l)];
        }
    }
}

void SystemSolver::Gradient(std::vector<double>& gradient) const {
    const auto n = static_cast<std::size_t>(m_variables);
    gradient.assign(n, 0.0);
    if (m_solutionJacobian.empty()) {
        return;
    }
    for (std::size_t r = 0; r < m_solutionResiduals.size(); ++r) {
        for (std::size_t j = 0; j < n; ++j) {
            // The stored Jacobian is unscaled, so the result is per unit of each variable. It is
            // half the derivative of the sum of squares, which is 2Jᵀr.
            gradient[j] += m_solutionJacobian[r * n + j] * m_solutionResiduals[r];
        }
    }
}

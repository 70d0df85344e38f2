// A least-squares solver over m residuals of n variables. The caller sizes it with Prepare, fills
// `variables` and `steps`, and derives EvaluateResiduals (and, when it knows better, Jacobian).
//
// Solve is Levenberg-Marquardt on the problem scaled by the steps (variable i moves in units of
// steps[i]), each step from an SVD of the scaled Jacobian, so rank deficiency and fewer equations
// than variables are survived. It converges when the relative change of the sum of squares or the
// scaled step falls below convergenceTolerance and a Jacobian taken at that point proposes no
// larger step (nor predicts a larger decrease), or when the residuals are zero: at a non-zero
// minimum too. It fails (returns 0) at the iteration limit, on non-finite starting residuals or
// Jacobian, and when m or n is 0; a trial step with non-finite residuals only counts as a failed
// step. It always ends with EvaluateResiduals at the variables it returns, after computing the
// Jacobian there, so that the covariance, gradient and robustness evaluate nothing.
#pragma once

#include "platform/rudave/OptimizationParameters.h"
#include "platform/rudave/TVXMatrix.h"

#include <vector>

class SystemSolver {
public:
    SystemSolver() = default;
    virtual ~SystemSolver() = default;
    SystemSolver(const SystemSolver&) = delete;
    SystemSolver& operator=(const SystemSolver&) = delete;

    // Sizes the solver for m equations and n variables; variables and steps become zero and the
    // kept solution is dropped.
    virtual void Prepare(int equations, int variableCount);
    // Takes the settings; a non-zero iterations overrides their maxIterations.
    virtual void SetParameters(const OptimizationParameters& settings, int iterations);
    // Writes the m residuals at the current `variables`.
    virtual void EvaluateResiduals(double* residuals) = 0;
    // The m × n derivatives at the current `variables`, row by row. Called only right after an
    // evaluation at that point; this form differentiates forward with `steps` (a zero step gives
    // a zero column).
    virtual void Jacobian(double* jacobian);
    // Non-zero when converged.
    virtual int Solve();

    // n × n: σ²(JᵀJ)⁺ at the solution, σ² = SSR / max(1, m − n); zero without a kept solution.
    void ComputeSolutionParameterCovariance(TVXMatrix& covariance) const;
    // Jᵀr at the solution, n values; zero without a kept solution.
    void Gradient(std::vector<double>& gradient) const;

    int GetEquationCount() const { return m_equations; }
    int GetVariableCount() const { return m_variables; }
    int GetMaxIterations() const { return m_maxIterations; }
    const OptimizationParameters& GetParameters() const { return m_parameters; }

    std::vector<double> variables;
    std::vector<double> steps;
    // Writes one trace line per iteration (TVXTrace); changes no result.
    bool optionFlag = false;
    // σmin / σmax of the scaled Jacobian at the solution; 0 when it is rank-deficient, n is 0 or
    // no Jacobian was kept.
    double robustness = 0.0;
    // Calls of EvaluateResiduals by the solver.
    long evaluations = 0;

protected:
    // EvaluateResiduals at `variables`, counted; the residuals are kept for the forward differences.
    void Evaluate(std::vector<double>& residuals);
    // Ends a solve at x: the Jacobian there is kept with the residuals, then the final evaluation.
    // evaluatedAtX tells whether the last evaluation was at x.
    void FinishAt(const std::vector<double>& x, bool evaluatedAtX, bool keepJacobian);
    void Trace(const char* what, int iteration, double sumOfSquares, double damping) const;

private:
    OptimizationParameters m_parameters;
    int m_maxIterations = 100;
    int m_equations = 0;
    int m_variables = 0;
    std::vector<double> m_lastResiduals;
    std::vector<double> m_solutionJacobian; // m × n row by row; empty when none is kept
    std::vector<double> m_solutionResiduals;
};

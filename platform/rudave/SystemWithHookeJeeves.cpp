/*
 * Lowers the sum of squares without derivatives by trying each variable one step up or down,
 * halving the steps when no trial helps and stopping when they are small or the evaluation budget
 * is spent. Search runs the trials through the solver's public variables and counter and tracks
 * the budget, while SolveHookeAndJeeves holds the best point and the step sizes. The last trial
 * may be a failed one, so FinishAt puts the best point back.
 */
#include "platform/rudave/SystemWithHookeJeeves.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The pattern search's state: the point, its sum of squares and the evaluation budget.
class Search {
public:
    Search(SystemWithHookeJeeves& solver, long budget) : m_solver(solver), m_budget(budget) {}

    bool Exhausted() const { return m_used >= m_budget; }

    double SumOfSquaresAt(const std::vector<double>& x) {
        m_solver.variables = x;
        std::vector<double> residuals(static_cast<std::size_t>(m_solver.GetEquationCount()));
        m_solver.EvaluateResiduals(residuals.data());
        ++m_solver.evaluations;
        ++m_used;
        double sum = 0.0;
        for (const double r : residuals) {
            sum += r * r;
        }
        // Infinity is never lower than another value, so a failed trial is not kept, while a start
        // that fails gives way to the first finite point.
        return std::isfinite(sum) ? sum : HUGE_VAL;
    }

    // Each variable by + then − its step; keeps what lowers the sum.
    void Explore(std::vector<double>& x, double& value, const std::vector<double>& h) {
        for (std::size_t j = 0; j < x.size() && !Exhausted(); ++j) {
            if (h[j] == 0.0) {
                continue;
            }
            const double start = x[j];
            for (const double sign : {1.0, -1.0}) {
                x[j] = start + sign * h[j];
                const double moved = SumOfSquaresAt(x);
                if (moved < value) {
                    value = moved;
                    break;
                }
                x[j] = start;
                if (Exhausted()) {
                    break;
                }
            }
        }
    }

private:
    SystemWithHookeJeeves& m_solver;
    long m_budget;
    long m_used = 0;
};

} // namespace

void SystemWithHookeJeeves::Prepare(int equations, int variableCount) {
    SystemSolver::Prepare(equations, variableCount);
}

int SystemWithHookeJeeves::SolveHookeAndJeeves() {
    const auto n = variables.size();
    std::vector<double> x = variables;
    if (GetEquationCount() == 0 || n == 0) {
        FinishAt(x, false, false);
        return 0;
    }
    std::vector<double> h(n);
    // Both signs are tried anyway, and a negative step would pass the smallness test below at
    // once.
    std::transform(steps.begin(), steps.end(), h.begin(), [](double s) { return std::abs(s); });
    const std::vector<double> start = h;
    // An exploration costs at most 2n trials and a pattern move one more: 100 iterations with n =
    // 2 allow 500.
    Search search(*this, static_cast<long>(GetMaxIterations()) * static_cast<long>(2 * n + 1));
    double value = search.SumOfSquaresAt(x);
    int round = 0;
    int result = 0;
    while (true) {
        bool small = true;
        for (std::size_t j = 0; j < n; ++j) {
            // Ten halvings get there, as 1/1024 is about 0.00098. Zero steps are ignored, so if
            // all are zero the search succeeds at once.
            small = small && (start[j] == 0.0 || h[j] < 1e-3 * start[j]);
        }
        if (small) {
            result = 1;
            break;
        }
        if (search.Exhausted()) {
            break;
        }
        std::vector<double> explored = x;
        double exploredValue = value;
        search.Explore(explored, exploredValue, h);
        if (!(exploredValue < value)) {
            for (double& step : h) {
                step *= 0.5;
            }
            Trace("halved", ++round, value, 0.0);
            continue;
        }
        while (exploredValue < value) {
            const std::vector<double> previous = x;
            x = explored;
            value = exploredValue;
            Trace("moved", ++round, value, 0.0);
            if (!usePatternMoves || search.Exhausted()) {
                break;
            }
            for (std::size_t j = 0; j < n; ++j) {
                // Repeats the last move: from 1 to 1.5 it tries 2. The exploration around that
                // point must end below the value at x, or x stays.
                explored[j] = x[j] + (x[j] - previous[j]);
            }
            exploredValue = search.SumOfSquaresAt(explored);
            search.Explore(explored, exploredValue, h);
        }
    }
    FinishAt(x, false, false);
    return result;
}

// The least-squares solver with a derivative-free alternative: Hooke and Jeeves' pattern search on
// the sum of squares.
#pragma once

#include "platform/rudave/SystemSolver.h"

class SystemWithHookeJeeves : public SystemSolver {
public:
    void Prepare(int equations, int variableCount) override;

    // Explores each variable by ± its step from `steps`, halving every step after an exploration
    // that found nothing better. Non-zero when every step fell below 1e-3 of its start; zero after
    // maxIterations · (2n + 1) evaluations or when m or n is 0. Ends with an evaluation at the best
    // point; keeps no Jacobian (robustness 0).
    virtual int SolveHookeAndJeeves();

    // Pattern moves along the last improvement; off: exploratory moves only.
    bool usePatternMoves = false;
};

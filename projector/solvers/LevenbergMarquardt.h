// Levenberg-Marquardt fit of kParameters parameters with a diagonal damping factor, driven step by
// step by the caller. The state of one fit lives in a LevenbergMarquardtState that the caller owns,
// so fits of different callers may run on different threads at once.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector::Solvers {

inline constexpr int kParameters = 16;

// The fitted function. The solver announces the parameters once, then evaluates rows at them.
class LevenbergMarquardtModel {
public:
    virtual void SetParameters(const double* a) = 0;
    // The value of data row at the last parameters and, when derivatives is not null, its
    // kParameters partial derivatives. The value depends on the parameters alone, not on whether
    // derivatives are asked nor on what was evaluated before.
    virtual double Evaluate(int row, double* derivatives) = 0;

protected:
    ~LevenbergMarquardtModel() = default;
};

// What one fit keeps between its initialising and its finishing step.
class LevenbergMarquardtState {
public:
    LevenbergMarquardtState();
    LevenbergMarquardtState(const LevenbergMarquardtState&) = delete;
    LevenbergMarquardtState& operator=(const LevenbergMarquardtState&) = delete;

    // Between an initialising and a finishing step.
    bool IsActive() const { return m_active; }

private:
    friend BOOL LevenbergMarquardtStep(LevenbergMarquardtState& state, LevenbergMarquardtModel& model,
                                       const double* y, const double* sig, int rows, double* a, const int* ia,
                                       double** covar, double** alpha, double* chiSquare, double* lambda);

    bool m_active = false;
    int m_fitted = 0;
    double m_previousChiSquare = 0.0;
    double m_trial[kParameters] = {};
    double m_beta[kParameters] = {};
    // The gradient as right-hand side of the elimination, then the step it solves for; after a trial
    // the gradient at the trial parameters.
    double m_stepColumn[kParameters] = {};
    double* m_stepRows[kParameters] = {};
};

// One step of the fit of a[0 .. kParameters-1] (ia nonzero: fitted, 0: fixed) to rows data y with
// standard deviations sig; covar and alpha are kParameters x kParameters matrices, covar the work
// matrix of every step and alpha holding the curvature of the accepted parameters between steps.
// lambda selects the phase:
// - below 0 initialises the state (lambda becomes 0.001f) and makes a first step;
// - above 0 tries a step: a lower chi-square is accepted (a, chiSquare and alpha updated, lambda
//   times 0.1f), otherwise lambda grows tenfold and a and chiSquare stay;
// - exactly 0 finishes: covar becomes the covariance and alpha the curvature matrix, both with zero
//   rows and columns for fixed parameters, and the state is left inactive (also when this fails).
// FALSE: 1003 for a singular system, 87 for a step on an inactive state or nothing to fit, the last
// error unchanged when the damped curvature [0][0] is not finite.
BOOL LevenbergMarquardtStep(LevenbergMarquardtState& state, LevenbergMarquardtModel& model, const double* y,
                            const double* sig, int rows, double* a, const int* ia, double** covar,
                            double** alpha, double* chiSquare, double* lambda);

// The curvature matrix alpha (fitted parameters only, symmetric), the gradient beta and the
// chi-square of the model at a.
void ComputeCurvature(LevenbergMarquardtModel& model, const double* y, const double* sig, int rows,
                      const double* a, const int* ia, double** alpha, double* beta, double* chiSquare);

// Spreads the fitted x fitted matrix in the top left corner of the kParameters x kParameters matrix
// over the rows and columns of the fitted parameters; fixed ones get zero rows and columns.
void SortCovariance(double** matrix, const int* ia, int fitted);

} // namespace Quorix::Device::Projector::Solvers

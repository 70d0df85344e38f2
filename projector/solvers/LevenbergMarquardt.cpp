/*
 * Fits the parameters by repeated damped linear solves. The caller keeps calling
 * LevenbergMarquardtStep with the same state, ia and matrices: first with a negative lambda, then
 * with the lambda it gets back, and last with 0. ComputeCurvature builds the equations from the
 * model, GaussJordan solves them for a step, and the step is kept only if chi-square falls.
 * Inside, fitted parameters are packed into the top left corner of the matrices; SortCovariance
 * spreads them out at the end.
 */
#include "projector/solvers/LevenbergMarquardt.h"

#include "platform/win32/LastError.h"
#include "projector/solvers/GaussJordan.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Quorix::Device::Projector::Solvers {

namespace {

// The damping constants are single-precision values widened to double.
constexpr double kStartLambda = static_cast<double>(0.001f);
// One rejected and one accepted trial nearly cancel: 0.001 x 10 x 0.1 is about 0.001 again.
constexpr double kLambdaDecrease = static_cast<double>(0.1f);
constexpr double kLambdaIncrease = 10.0;

// Indices of the fitted parameters in order; returns their count.
int fittedIndices(const int* ia, int* indices) {
    int count = 0;
    for (int l = 0; l < kParameters; ++l) {
        if (ia[l] != 0) {
            indices[count++] = l;
        }
    }
    return count;
}

} // namespace

LevenbergMarquardtState::LevenbergMarquardtState() {
    for (int j = 0; j < kParameters; ++j) {
        // Each row has one element, which makes the step column a matrix that GaussJordan accepts.
        // The pointers lead into this very object, so a member-wise copy would still point into
        // its source.
        m_stepRows[j] = &m_stepColumn[j];
    }
}

void ComputeCurvature(LevenbergMarquardtModel& model, const double* y, const double* sig, int rows,
                      const double* a, const int* ia, double** alpha, double* beta, double* chiSquare) {
    int fitted[kParameters];
    const int count = fittedIndices(ia, fitted);
    for (int j = 0; j < count; ++j) {
        for (int k = 0; k <= j; ++k) {
            alpha[j][k] = 0.0;
        }
        beta[j] = 0.0;
    }
    double sum = 0.0;
    double derivatives[kParameters];
    // Must come before the first Evaluate, which uses the parameters announced last.
    model.SetParameters(a);
    for (int i = 0; i < rows; ++i) {
        const double dy = y[i] - model.Evaluate(i, derivatives);
        // Each sig must be nonzero, as its square is the divisor; a sig of 2 gives a weight of
        // 0.25.
        const double weight = 1.0 / (sig[i] * sig[i]);
        for (int j = 0; j < count; ++j) {
            const double wt = derivatives[fitted[j]] * weight;
            // Only the lower triangle is summed; the loop after the rows mirrors it, since the
            // elimination needs the full matrix.
            for (int k = 0; k <= j; ++k) {
                alpha[j][k] += wt * derivatives[fitted[k]];
            }
            beta[j] += dy * wt;
        }
        sum += dy * dy * weight;
    }
    for (int j = 1; j < count; ++j) {
        for (int k = 0; k < j; ++k) {
            alpha[k][j] = alpha[j][k];
        }
    }
    *chiSquare = sum;
}

// Takes fitted to be the number of nonzero entries in ia; with a smaller number k would drop below
// 0. With parameters 0 and 2 fitted, packed index 1 moves to 2 and index 0 stays.
void SortCovariance(double** matrix, const int* ia, int fitted) {
    // Entries outside the packed corner may be leftovers, so they are zeroed first; the swaps then
    // bring these zeros to the fixed parameters.
    for (int i = fitted; i < kParameters; ++i) {
        for (int j = 0; j <= i; ++j) {
            matrix[i][j] = 0.0;
            matrix[j][i] = 0.0;
        }
    }
    int k = fitted - 1;
    // Going down from the last parameter keeps k <= j, so a packed row is swapped with an empty
    // one or with itself and none is displaced.
    for (int j = kParameters - 1; j >= 0; --j) {
        if (ia[j] == 0) {
            continue;
        }
        for (int i = 0; i < kParameters; ++i) {
            std::swap(matrix[i][k], matrix[i][j]);
        }
        for (int i = 0; i < kParameters; ++i) {
            std::swap(matrix[k][i], matrix[j][i]);
        }
        --k;
    }
}

BOOL LevenbergMarquardtStep(LevenbergMarquardtState& state, LevenbergMarquardtModel& model, const double* y,
                            const double* sig, int rows, double* a, const int* ia, double** covar,
                            double** alpha, double* chiSquare, double* lambda) {
    if (*lambda < 0.0) {
        int unused[kParameters];
        state.m_fitted = fittedIndices(ia, unused);
        state.m_active = true;
        *lambda = kStartLambda;
        ComputeCurvature(model, y, sig, rows, a, ia, alpha, state.m_beta, chiSquare);
        state.m_previousChiSquare = *chiSquare;
        // Fixed parameters get their trial value here only; later steps rewrite just the fitted
        // ones.
        for (int l = 0; l < kParameters; ++l) {
            state.m_trial[l] = a[l];
        }
    } else if (!state.m_active) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The finishing step ends the fit whatever its solve gives.
    const bool finishing = *lambda == 0.0;
    if (finishing) {
        state.m_active = false;
    }
    const int fitted = state.m_fitted;
    if (fitted == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The solve overwrites its input, so it works on copies; alpha and m_beta stay intact for
    // another try with a different lambda. With lambda 0.001 a diagonal entry of 2000 becomes
    // 2002, and with 0 it stays undamped.
    for (int j = 0; j < fitted; ++j) {
        for (int k = 0; k < fitted; ++k) {
            covar[j][k] = alpha[j][k];
        }
        covar[j][j] = alpha[j][j] * (1.0 + *lambda);
        state.m_stepColumn[j] = state.m_beta[j];
    }
    // The negated comparison also catches a value that is not a number, which compares false with
    // everything.
    if (!(std::fabs(covar[0][0]) < std::numeric_limits<double>::max())) {
        return FALSE;
    }
    if (!GaussJordan(covar, fitted, state.m_stepRows, 1)) {
        return FALSE;
    }
    if (finishing) {
        // At lambda 0 the solve has left the inverse of the undamped curvature in covar, still
        // packed.
        SortCovariance(covar, ia, fitted);
        SortCovariance(alpha, ia, fitted);
        return TRUE;
    }
    // j advances on fitted parameters only: with 0 and 2 fitted, a[2] gets step entry 1.
    for (int l = 0, j = 0; l < kParameters; ++l) {
        if (ia[l] != 0) {
            state.m_trial[l] = a[l] + state.m_stepColumn[j++];
        }
    }
    // The trial's curvature and gradient go to covar and the step; they become the accepted ones when
    // the trial lowers chi-square.
    ComputeCurvature(model, y, sig, rows, state.m_trial, ia, covar, state.m_stepColumn, chiSquare);
    // Strictly lower, so an equal chi-square or one that is not a number counts as a rejection.
    if (*chiSquare < state.m_previousChiSquare) {
        *lambda *= kLambdaDecrease;
        state.m_previousChiSquare = *chiSquare;
        for (int j = 0; j < fitted; ++j) {
            for (int k = 0; k < fitted; ++k) {
                alpha[j][k] = covar[j][k];
            }
            state.m_beta[j] = state.m_stepColumn[j];
        }
        for (int l = 0; l < kParameters; ++l) {
            a[l] = state.m_trial[l];
        }
    } else {
        *lambda *= kLambdaIncrease;
        *chiSquare = state.m_previousChiSquare;
    }
    // A rejected trial returns TRUE as well; the caller can tell by the larger lambda. The model
    // still holds the trial parameters then, so SetParameters(a) has to come before evaluating it
    // at the accepted ones.
    return TRUE;
}

} // namespace Quorix::Device::Projector::Solvers

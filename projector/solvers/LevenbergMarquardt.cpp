#include "projector/solvers/LevenbergMarquardt.h"

#include "platform/win32/LastError.h"
#include "projector/solvers/WideLoops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace Quorix::Device::Projector::Solvers {

namespace {

// The damping constants are single-precision values widened to double.
constexpr double kStartLambda = static_cast<double>(0.001f);
constexpr double kLambdaDecrease = static_cast<double>(0.1f);
constexpr double kLambdaIncrease = 10.0;

static_assert(GaussJordanWork::kMaxOrder == kParameters, "the trial's solve works on kParameters columns");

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

// The chi-square of the model at a, summed in the order of ComputeCurvature.
double chiSquareAt(LevenbergMarquardtModel& model, const double* y, const double* sig, int rows,
                   const double* a) {
    model.SetParameters(a);
    return model.ChiSquare(y, sig, rows);
}

// ComputeCurvature's sums live in quads of columns: row j of the lower triangle in quads 0 .. j / 4
// (its entries past k = j take products nobody reads), the gradient in quads of parameters.
constexpr int kQuads = kParameters / 4;
static_assert(kParameters % 4 == 0, "the derivatives of a row are whole quads");

struct CurvatureSums {
    Lanes lower[kParameters][kQuads];
    Lanes gradient[kQuads];
};

// ComputeCurvature's sums over the rows in order, for kCount fitted parameters (0: count of them);
// returns the chi-square. kPrefix: the fitted parameters are the first ones, whose derivatives are then
// read where the model put them. kUnitWeights: every sig is 1, whose weight 1 leaves each product as
// it is and is not multiplied.
template <int kCount, bool kPrefix, bool kUnitWeights>
double sumCurvature(LevenbergMarquardtModel& model, const double* y, const double* sig, int rows,
                    const int* fitted, int count, CurvatureSums& sums) {
    const int n = kCount > 0 ? kCount : count;
    const int quads = (n + 3) / 4;
    // Only the quads in use start at 0 (the whole of sums would take more than a few rows' work).
    for (int j = 0; j < n; ++j) {
        for (int q = 0; q <= j / 4; ++q) {
            sums.lower[j][q] = Lanes{};
        }
    }
    for (int q = 0; q < quads; ++q) {
        sums.gradient[q] = Lanes{};
    }
    double sum = 0.0;
    // The rows come from the model a block at a time; kParameters is whole quads.
    constexpr int kBlock = 8;
    double values[kBlock];
    double derivatives[kBlock][kParameters] = {};
    for (int first = 0; first < rows; first += kBlock) {
        const int blockRows = std::min(kBlock, rows - first);
        model.EvaluateRows(first, blockRows, values, derivatives[0], kParameters);
        for (int b = 0; b < blockRows; ++b) {
            const int i = first + b;
            const double dy = y[i] - values[b];
            const double weight = kUnitWeights ? 1.0 : WeightOf(sig[i]);
            double gathered[kParameters] = {};
            if constexpr (!kPrefix) {
                for (int j = 0; j < n; ++j) {
                    gathered[j] = derivatives[b][fitted[j]];
                }
            }
            const double* const d = kPrefix ? derivatives[b] : gathered;
            Lanes dq[kQuads];
            for (int q = 0; q < quads; ++q) {
                LoadLanes(dq[q], d + 4 * q);
            }
            for (int j = 0; j < n; ++j) {
                const Lanes wt = Lanes{} + (kUnitWeights ? d[j] : d[j] * weight);
                for (int q = 0; q <= j / 4; ++q) {
                    sums.lower[j][q] += wt * dq[q];
                }
            }
            for (int q = 0; q < quads; ++q) {
                sums.gradient[q] += dy * (kUnitWeights ? dq[q] : dq[q] * weight);
            }
            sum += kUnitWeights ? dy * dy : dy * dy * weight;
        }
    }
    return sum;
}

template <int kCount, bool kPrefix>
double sumCurvature(LevenbergMarquardtModel& model, const double* y, const double* sig, int rows,
                    const int* fitted, int count, CurvatureSums& sums) {
    bool unitWeights = true;
    for (int i = 0; i < rows; ++i) {
        unitWeights = unitWeights && sig[i] == 1.0;
    }
    return unitWeights ? sumCurvature<kCount, kPrefix, true>(model, y, sig, rows, fitted, count, sums)
                       : sumCurvature<kCount, kPrefix, false>(model, y, sig, rows, fitted, count, sums);
}

template <int kCount>
double sumCurvature(LevenbergMarquardtModel& model, const double* y, const double* sig, int rows,
                    const int* fitted, int count, CurvatureSums& sums) {
    bool prefix = true;
    for (int j = 0; j < count; ++j) {
        prefix = prefix && fitted[j] == j;
    }
    return prefix ? sumCurvature<kCount, true>(model, y, sig, rows, fitted, count, sums)
                  : sumCurvature<kCount, false>(model, y, sig, rows, fitted, count, sums);
}

// m = alpha with its diagonal times (1 + lambda) and rhs = beta over the fitted parameters; false when
// m[0][0] is infinite or not a number.
template <class Matrix>
bool loadDampedSystem(Matrix m, double** alpha, int fitted, double lambda, const double* beta, double* rhs) {
    for (int j = 0; j < fitted; ++j) {
        for (int k = 0; k < fitted; ++k) {
            m[j][k] = alpha[j][k];
        }
        m[j][j] = alpha[j][j] * (1.0 + lambda);
        rhs[j] = beta[j];
    }
    return std::fabs(m[0][0]) < std::numeric_limits<double>::max();
}

bool sameParameters(const double* a, const double* b) {
    for (int l = 0; l < kParameters; ++l) {
        if (a[l] != b[l]) {
            return false;
        }
    }
    return true;
}

// Bit for bit the same parameters (the model then gives the same values).
bool sameBits(const double* a, const double* b) {
    return std::memcmp(a, b, kParameters * sizeof(double)) == 0;
}

} // namespace

double LevenbergMarquardtModel::ChiSquare(const double* y, const double* sig, int rows) {
    double chiSquare = 0.0;
    for (int i = 0; i < rows; ++i) {
        const double dy = y[i] - Evaluate(i, nullptr);
        const double weight = WeightOf(sig[i]);
        chiSquare += dy * dy * weight;
    }
    return chiSquare;
}

void LevenbergMarquardtModel::EvaluateRows(int first, int count, double* values, double* derivatives,
                                           int stride) {
    for (int b = 0; b < count; ++b) {
        values[b] = Evaluate(first + b, derivatives + b * stride);
    }
}

LevenbergMarquardtState::LevenbergMarquardtState() {
    for (int j = 0; j < kParameters; ++j) {
        m_stepRows[j] = &m_stepColumn[j];
    }
}

namespace {

// curvatureAtSetParameters' work, built twice (see there).
void sumsAtSetParameters(LevenbergMarquardtModel& model, const double* y, const double* sig, int rows,
                         const int* ia, double** alpha, double* beta, double* chiSquare) {
    int fitted[kParameters];
    const int count = fittedIndices(ia, fitted);
    // The sums live in local storage, out of reach of the model, and go to alpha and beta at the end.
    CurvatureSums sums;
    // The usual counts (the pose alone, or with both scaling factors) get loops the compiler unrolls.
    switch (count) {
    case 6:
        *chiSquare = sumCurvature<6>(model, y, sig, rows, fitted, count, sums);
        break;
    case 8:
        *chiSquare = sumCurvature<8>(model, y, sig, rows, fitted, count, sums);
        break;
    default:
        *chiSquare = sumCurvature<0>(model, y, sig, rows, fitted, count, sums);
        break;
    }
    for (int j = 0; j < count; ++j) {
        for (int k = 0; k <= j; ++k) {
            alpha[j][k] = sums.lower[j][k / 4][k % 4];
            alpha[k][j] = alpha[j][k];
        }
        beta[j] = sums.gradient[j / 4][j % 4];
    }
}

TVX_WIDE_BUILD void wideSumsAtSetParameters(LevenbergMarquardtModel& model, const double* y,
                                            const double* sig, int rows, const int* ia, double** alpha,
                                            double* beta, double* chiSquare) {
    sumsAtSetParameters(model, y, sig, rows, ia, alpha, beta, chiSquare);
}

// ComputeCurvature at the parameters the model was last given.
void curvatureAtSetParameters(LevenbergMarquardtModel& model, const double* y, const double* sig, int rows,
                              const int* ia, double** alpha, double* beta, double* chiSquare) {
    if (HasWideVectors()) {
        wideSumsAtSetParameters(model, y, sig, rows, ia, alpha, beta, chiSquare);
    } else {
        sumsAtSetParameters(model, y, sig, rows, ia, alpha, beta, chiSquare);
    }
}

} // namespace

void ComputeCurvature(LevenbergMarquardtModel& model, const double* y, const double* sig, int rows,
                      const double* a, const int* ia, double** alpha, double* beta, double* chiSquare) {
    model.SetParameters(a);
    curvatureAtSetParameters(model, y, sig, rows, ia, alpha, beta, chiSquare);
}

void SortCovariance(double** matrix, const int* ia, int fitted) {
    for (int i = fitted; i < kParameters; ++i) {
        for (int j = 0; j <= i; ++j) {
            matrix[i][j] = 0.0;
            matrix[j][i] = 0.0;
        }
    }
    int k = fitted - 1;
    for (int j = kParameters - 1; j >= 0; --j) {
        if (ia[j] == 0) {
            continue;
        }
        // A parameter already in its place needs no exchange.
        for (int i = 0; k != j && i < kParameters; ++i) {
            std::swap(matrix[i][k], matrix[i][j]);
        }
        for (int i = 0; k != j && i < kParameters; ++i) {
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
        for (int l = 0; l < kParameters; ++l) {
            state.m_trial[l] = a[l];
        }
        state.m_hasFailed = false;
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
    if (finishing) {
        if (!loadDampedSystem(covar, alpha, fitted, *lambda, state.m_beta, state.m_stepColumn) ||
            !GaussJordan(covar, fitted, state.m_stepRows, 1, state.m_work)) {
            return FALSE;
        }
        SortCovariance(covar, ia, fitted);
        SortCovariance(alpha, ia, fitted);
        return TRUE;
    }
    // A trial needs the step only: the damped system is solved in local storage without its inverse
    // (the same step), and covar is left as it was.
    double damped[kParameters][kParameters];
    if (!loadDampedSystem(damped, alpha, fitted, *lambda, state.m_beta, state.m_stepColumn) ||
        !GaussJordanSolve(damped, fitted, state.m_stepColumn, state.m_work)) {
        return FALSE;
    }
    for (int l = 0, j = 0; l < kParameters; ++l) {
        if (ia[l] != 0) {
            state.m_trial[l] = a[l] + state.m_stepColumn[j++];
        }
    }
    // A trial equal to the accepted parameters cannot lower chi-square, nor can one equal to the last
    // failed trial: it fails without evaluation. Otherwise its chi-square comes first and its curvature
    // only when it is accepted.
    const bool evaluated =
        !sameParameters(state.m_trial, a) && !(state.m_hasFailed && sameBits(state.m_trial, state.m_failed));
    const bool improved =
        evaluated && chiSquareAt(model, y, sig, rows, state.m_trial) < state.m_previousChiSquare;
    if (evaluated && !improved) {
        std::memcpy(state.m_failed, state.m_trial, sizeof state.m_failed);
        state.m_hasFailed = true;
    }
    if (improved) {
        *lambda *= kLambdaDecrease;
        // The model still has the trial's parameters from its chi-square.
        curvatureAtSetParameters(model, y, sig, rows, ia, alpha, state.m_beta, chiSquare);
        state.m_previousChiSquare = *chiSquare;
        for (int l = 0; l < kParameters; ++l) {
            a[l] = state.m_trial[l];
        }
    } else {
        *lambda *= kLambdaIncrease;
        *chiSquare = state.m_previousChiSquare;
    }
    return TRUE;
}

} // namespace Quorix::Device::Projector::Solvers

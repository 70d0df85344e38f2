/*
 * Turns a weighted least-squares fit into an ordinary linear system and solves it through the
 * decomposition. SvdFit divides each row of basis values and its data value by the row's
 * deviation, lets SvdDecompose overwrite that matrix with U, and has SvdBackSubstitute turn the
 * factors into coefficients. Small singular values must be zeroed between those two calls, because
 * back substitution skips only values that are exactly 0.
 */
#include "projector/solvers/Svd.h"

#include "platform/win32/LastError.h"

#include <memory>
#include <new>

namespace Quorix::Device::Projector::Solvers {

namespace {

// Singular values below this fraction of the largest one are set to 0 before the solve.
constexpr double kSingularThreshold = 1e-32;

std::unique_ptr<double[]> newDoubles(int count) {
    return std::unique_ptr<double[]>(new (std::nothrow) double[static_cast<std::size_t>(count)]);
}

} // namespace

BOOL SvdBackSubstitute(double* const* u, const double* w, double* const* v, int rows, int columns,
                       const double* b, double* x) {
    // Each x[j] needs the whole of this array, so it is finished before x is written; b is not
    // read after that point.
    const std::unique_ptr<double[]> tmp = newDoubles(columns);
    if (tmp == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // Computes diag(1 / w) * U^T * b. For w[j] = 0 the sum stays 0 in place of a division by zero.
    for (int j = 0; j < columns; ++j) {
        double s = 0.0;
        if (w[j] != 0.0) {
            for (int i = 0; i < rows; ++i) {
                s += u[i][j] * b[i];
            }
            s /= w[j];
        }
        tmp[j] = s;
    }
    for (int j = 0; j < columns; ++j) {
        double s = 0.0;
        for (int k = 0; k < columns; ++k) {
            s += v[j][k] * tmp[k];
        }
        x[j] = s;
    }
    return TRUE;
}

BOOL SvdFit(void* context, const double* y, const double* sig, int rows, double* a, int count, double** u,
            double** v, double* w, double* chiSquare, SvdBasis basis) {
    if (rows < 1 || count < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Runs before any output is touched, so a refused fit leaves u, v, w and a as they were.
    for (int i = 0; i < rows; ++i) {
        if (sig[i] == 0.0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    const std::unique_ptr<double[]> b = newDoubles(rows);
    const std::unique_ptr<double[]> values = newDoubles(count);
    if (b == nullptr || values == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    for (int i = 0; i < rows; ++i) {
        basis(context, i, values.get(), count);
        const double t = 1.0 / sig[i];
        for (int j = 0; j < count; ++j) {
            u[i][j] = values[j] * t;
        }
        b[i] = y[i] * t;
    }
    if (!SvdDecompose(u, rows, count, w, v)) {
        return FALSE;
    }
    double wmax = 0.0;
    for (int j = 0; j < count; ++j) {
        if (w[j] > wmax) {
            wmax = w[j];
        }
    }
    // With a largest value of 4 the threshold is 4e-32: 1e-33 becomes 0, 1e-20 stays.
    const double threshold = kSingularThreshold * wmax;
    for (int j = 0; j < count; ++j) {
        if (w[j] < threshold) {
            w[j] = 0.0;
        }
    }
    if (!SvdBackSubstitute(u, w, v, rows, count, b.get(), a)) {
        return FALSE;
    }
    if (chiSquare == nullptr) {
        return TRUE;
    }
    // u now holds U, not the scaled basis values, so the callback is asked again and must give the
    // same values for the same row as before.
    double sum = 0.0;
    for (int i = 0; i < rows; ++i) {
        basis(context, i, values.get(), count);
        double fitted = 0.0;
        for (int j = 0; j < count; ++j) {
            fitted += a[j] * values[j];
        }
        const double r = (y[i] - fitted) / sig[i];
        sum += r * r;
    }
    *chiSquare = sum;
    return TRUE;
}

} // namespace Quorix::Device::Projector::Solvers

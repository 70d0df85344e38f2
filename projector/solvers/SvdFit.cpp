#include "projector/solvers/Svd.h"

#include "platform/win32/LastError.h"
#include "projector/solvers/WideLoops.h"

#include <algorithm>
#include <memory>
#include <new>

namespace Quorix::Device::Projector::Solvers {

namespace {

// Singular values below this fraction of the largest one are set to 0 before the solve.
constexpr double kSingularThreshold = 1e-32;

std::unique_ptr<double[]> newDoubles(int count) {
    return std::unique_ptr<double[]>(new (std::nothrow) double[static_cast<std::size_t>(count)]);
}

// tmp[j] = the sum of u[i][j] * b[i] over the rows in order, divided by w[j] (0 where w[j] is 0):
// the columns' sums are independent chains, eight of them going through the rows together. Built
// twice (see Solvers::HasWideVectors).
void projectRightHandSide(double* const* u, const double* w, int rows, int columns, const double* b,
                          double* tmp) {
    constexpr int kChains = 8;
    for (int first = 0; first < columns; first += kChains) {
        // Chains past the last column repeat it; their sums are not used.
        int c[kChains];
        for (int l = 0; l < kChains; ++l) {
            c[l] = std::min(first + l, columns - 1);
        }
        double sums[kChains] = {};
        for (int i = 0; i < rows; ++i) {
            const double* const row = u[i];
            for (int l = 0; l < kChains; ++l) {
                sums[l] += row[c[l]] * b[i];
            }
        }
        for (int j = first; j < std::min(first + kChains, columns); ++j) {
            tmp[j] = w[j] != 0.0 ? sums[j - first] / w[j] : 0.0;
        }
    }
}

TVX_WIDE_BUILD void wideProjectRightHandSide(double* const* u, const double* w, int rows, int columns,
                                             const double* b, double* tmp) {
    projectRightHandSide(u, w, rows, columns, b, tmp);
}

// Sizes of at least 1 and no deviation of 0; false with last error 87 otherwise.
bool isValid(const SvdDesign& design) {
    if (design.rows < 1 || design.count < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    for (int i = 0; i < design.rows; ++i) {
        if (design.sig[i] == 0.0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
    }
    return true;
}

// u[i] = the basis values of point i over its deviation, and b[i] = y[i] over it when b is given;
// values holds count values.
void loadDesign(const SvdDesign& design, double* values, const double* y, double* b) {
    for (int i = 0; i < design.rows; ++i) {
        design.basis(design.context, i, values, design.count);
        const double t = 1.0 / design.sig[i];
        for (int j = 0; j < design.count; ++j) {
            design.u[i][j] = values[j] * t;
        }
        if (b != nullptr) {
            b[i] = y[i] * t;
        }
    }
}

// The singular values below kSingularThreshold times the largest set to 0.
void dropNegligibleValues(double* w, int count) {
    double wmax = 0.0;
    for (int j = 0; j < count; ++j) {
        if (w[j] > wmax) {
            wmax = w[j];
        }
    }
    const double threshold = kSingularThreshold * wmax;
    for (int j = 0; j < count; ++j) {
        if (w[j] < threshold) {
            w[j] = 0.0;
        }
    }
}

} // namespace

BOOL SvdBackSubstitute(double* const* u, const double* w, double* const* v, int rows, int columns,
                       const double* b, double* x) {
    const std::unique_ptr<double[]> tmp = newDoubles(columns);
    if (tmp == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (HasWideVectors()) {
        wideProjectRightHandSide(u, w, rows, columns, b, tmp.get());
    } else {
        projectRightHandSide(u, w, rows, columns, b, tmp.get());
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
    const SvdDesign design{context, basis, sig, rows, count, u, v, w};
    if (!isValid(design)) {
        return FALSE;
    }
    const std::unique_ptr<double[]> b = newDoubles(rows);
    const std::unique_ptr<double[]> values = newDoubles(count);
    if (b == nullptr || values == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    loadDesign(design, values.get(), y, b.get());
    if (!SvdDecompose(u, rows, count, w, v)) {
        return FALSE;
    }
    dropNegligibleValues(w, count);
    if (!SvdBackSubstitute(u, w, v, rows, count, b.get(), a)) {
        return FALSE;
    }
    if (chiSquare == nullptr) {
        return TRUE;
    }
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

BOOL SvdDecomposeDesigns(const SvdDesign& first, const SvdDesign& second) {
    if (!isValid(first) || !isValid(second)) {
        return FALSE;
    }
    const std::unique_ptr<double[]> values = newDoubles(std::max(first.count, second.count));
    if (values == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    loadDesign(first, values.get(), nullptr, nullptr);
    loadDesign(second, values.get(), nullptr, nullptr);
    if (!SvdDecomposeTogether({first.u, first.rows, first.count, first.w, first.v},
                              {second.u, second.rows, second.count, second.w, second.v})) {
        return FALSE;
    }
    dropNegligibleValues(first.w, first.count);
    dropNegligibleValues(second.w, second.count);
    return TRUE;
}

} // namespace Quorix::Device::Projector::Solvers

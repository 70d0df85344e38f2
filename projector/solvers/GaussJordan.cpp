#include "projector/solvers/GaussJordan.h"

#include "platform/win32/LastError.h"

#include <cmath>
#include <memory>
#include <new>
#include <utility>

namespace Quorix::Device::Projector::Solvers {

namespace {

// One right-hand side as a matrix of one column: b[r][0] is values[r].
struct Column {
    double* values;
    double* operator[](int r) const { return values + r; }
};

// The elimination on any storage with a[r][c] and b[r][l]. With kInverse false only the columns
// not yet used as pivot columns are worked on: those are all that later pivots and b read, so b and
// the pivots are the same as with the inverse, which is then left unfinished in a.
template <bool kInverse, class Matrix, class Rhs>
BOOL eliminate(Matrix a, int order, Rhs b, int columns, int* pivotColumns, int* pivotRows, int* used) {
    for (int j = 0; j < order; ++j) {
        used[j] = 0;
    }
    // Without the inverse: the unused indices in increasing order (order is at most kMaxOrder then).
    int live[GaussJordanWork::kMaxOrder];
    int liveCount = kInverse ? 0 : order;
    for (int l = 0; l < liveCount; ++l) {
        live[l] = l;
    }
    // operation(l) for the columns the elimination works on: all, or the unused ones.
    const auto forLive = [&](auto&& operation) {
        if constexpr (kInverse) {
            for (int l = 0; l < order; ++l) {
                operation(l);
            }
        } else {
            for (int n = 0; n < liveCount; ++n) {
                operation(live[n]);
            }
        }
    };
    for (int i = 0; i < order; ++i) {
        double largest = 0.0;
        int row = -1;
        int column = -1;
        // Unused rows and columns in increasing order either way.
        const auto consider = [&](int j, int k) {
            if (std::fabs(a[j][k]) >= largest) {
                largest = std::fabs(a[j][k]);
                row = j;
                column = k;
            }
        };
        if constexpr (kInverse) {
            for (int j = 0; j < order; ++j) {
                for (int k = 0; used[j] == 0 && k < order; ++k) {
                    if (used[k] == 0) {
                        consider(j, k);
                    }
                }
            }
        } else {
            for (int m = 0; m < liveCount; ++m) {
                for (int n = 0; n < liveCount; ++n) {
                    consider(live[m], live[n]);
                }
            }
        }
        if (row < 0) {
            // Every remaining entry is not a number.
            SetLastError(ERROR_CAN_NOT_COMPLETE);
            return FALSE;
        }
        used[column] = 1;
        if (row != column) {
            // Element by element: the row pointers belong to the caller.
            forLive([&](int l) { std::swap(a[row][l], a[column][l]); });
            for (int l = 0; l < columns; ++l) {
                std::swap(b[row][l], b[column][l]);
            }
        }
        if constexpr (!kInverse) {
            int kept = 0;
            for (int n = 0; n < liveCount; ++n) {
                if (live[n] != column) {
                    live[kept++] = live[n];
                }
            }
            liveCount = kept;
        }
        pivotRows[i] = row;
        pivotColumns[i] = column;
        // Rows are reached through their pointers once: stores to elements cannot move them.
        double* const pivotRow = a[column];
        double* const pivotRhs = b[column];
        if (pivotRow[column] == 0.0) {
            SetLastError(ERROR_CAN_NOT_COMPLETE);
            return FALSE;
        }
        const double inverse = 1.0 / pivotRow[column];
        pivotRow[column] = 1.0;
        forLive([&](int l) { pivotRow[l] *= inverse; });
        for (int l = 0; l < columns; ++l) {
            pivotRhs[l] *= inverse;
        }
        for (int r = 0; r < order; ++r) {
            if (r == column) {
                continue;
            }
            double* const target = a[r];
            double* const rhs = b[r];
            const double factor = target[column];
            target[column] = 0.0;
            forLive([&](int l) { target[l] -= pivotRow[l] * factor; });
            for (int l = 0; l < columns; ++l) {
                rhs[l] -= pivotRhs[l] * factor;
            }
        }
    }
    if (kInverse) {
        // Undo the column interchanges in reverse order.
        for (int l = order - 1; l >= 0; --l) {
            if (pivotRows[l] != pivotColumns[l]) {
                for (int k = 0; k < order; ++k) {
                    std::swap(a[k][pivotRows[l]], a[k][pivotColumns[l]]);
                }
            }
        }
    }
    return TRUE;
}

bool validOrder(int order) {
    if (order < 1 || order > GaussJordanWork::kMaxOrder) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

} // namespace

BOOL GaussJordan(double** a, int order, double** b, int columns) {
    if (order < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto size = static_cast<std::size_t>(order);
    const std::unique_ptr<int[]> work(new (std::nothrow) int[3 * size]);
    if (work == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return eliminate<true>(a, order, b, columns, work.get(), work.get() + size, work.get() + 2 * size);
}

BOOL GaussJordan(double** a, int order, double** b, int columns, GaussJordanWork& work) {
    if (!validOrder(order)) {
        return FALSE;
    }
    return eliminate<true>(a, order, b, columns, work.pivotColumns, work.pivotRows, work.used);
}

BOOL GaussJordanSolve(double (*a)[GaussJordanWork::kMaxOrder], int order, double* b, GaussJordanWork& work) {
    if (!validOrder(order)) {
        return FALSE;
    }
    return eliminate<false>(a, order, Column{b}, 1, work.pivotColumns, work.pivotRows, work.used);
}

} // namespace Quorix::Device::Projector::Solvers

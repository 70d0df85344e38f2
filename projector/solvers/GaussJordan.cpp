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

// The elimination on any storage with a[r][c] and b[r][l]. kInverse finishes the inverse in a by
// undoing the column interchanges; without it a is left with working values and b holds the same
// solution. kOrder, when not 0, is the order known to the compiler, at most kMaxOrder.
template <bool kInverse, int kOrder, class Matrix, class Rhs>
BOOL eliminate(Matrix a, int givenOrder, Rhs b, int columns, int* pivotColumns, int* pivotRows, int* used) {
    const int order = kOrder > 0 ? kOrder : givenOrder;
    // With a known order the unused indices are also kept in increasing order in a list.
    int unused[GaussJordanWork::kMaxOrder];
    int unusedCount = order;
    for (int j = 0; j < order; ++j) {
        used[j] = 0;
        unused[j] = j;
    }
    for (int i = 0; i < order; ++i) {
        double largest = 0.0;
        int row = -1;
        int column = -1;
        const auto consider = [&](int j, int k) {
            if (std::fabs(a[j][k]) >= largest) {
                largest = std::fabs(a[j][k]);
                row = j;
                column = k;
            }
        };
        if constexpr (kOrder > 0) {
            for (int p = 0; p < unusedCount; ++p) {
                for (int q = 0; q < unusedCount; ++q) {
                    consider(unused[p], unused[q]);
                }
            }
        } else {
            for (int j = 0; j < order; ++j) {
                for (int k = 0; used[j] == 0 && k < order; ++k) {
                    if (used[k] == 0) {
                        consider(j, k);
                    }
                }
            }
        }
        if (row < 0) {
            // Every remaining entry is not a number.
            SetLastError(ERROR_CAN_NOT_COMPLETE);
            return FALSE;
        }
        used[column] = 1;
        if constexpr (kOrder > 0) {
            int p = 0;
            while (unused[p] != column) {
                ++p;
            }
            for (--unusedCount; p < unusedCount; ++p) {
                unused[p] = unused[p + 1];
            }
        }
        if (row != column) {
            // Element by element: the row pointers belong to the caller.
            for (int l = 0; l < order; ++l) {
                std::swap(a[row][l], a[column][l]);
            }
            for (int l = 0; l < columns; ++l) {
                std::swap(b[row][l], b[column][l]);
            }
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
        for (int l = 0; l < order; ++l) {
            pivotRow[l] *= inverse;
        }
        for (int l = 0; l < columns; ++l) {
            pivotRhs[l] *= inverse;
        }
        // With a known order the pivot row is read from a copy, which no store can change, so that
        // the compiler may work on several columns at once; the values are the same.
        double copy[GaussJordanWork::kMaxOrder];
        const double* source = pivotRow;
        if constexpr (kOrder > 0) {
            for (int l = 0; l < order; ++l) {
                copy[l] = pivotRow[l];
            }
            source = copy;
        }
        for (int r = 0; r < order; ++r) {
            if (r == column) {
                continue;
            }
            double* const target = a[r];
            double* const rhs = b[r];
            const double factor = target[column];
            target[column] = 0.0;
            for (int l = 0; l < order; ++l) {
                target[l] -= source[l] * factor;
            }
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
    return eliminate<true, 0>(a, order, b, columns, work.get(), work.get() + size, work.get() + 2 * size);
}

BOOL GaussJordan(double** a, int order, double** b, int columns, GaussJordanWork& work) {
    if (!validOrder(order)) {
        return FALSE;
    }
    return eliminate<true, 0>(a, order, b, columns, work.pivotColumns, work.pivotRows, work.used);
}

BOOL GaussJordanSolve(double (*a)[GaussJordanWork::kMaxOrder], int order, double* b, GaussJordanWork& work) {
    if (!validOrder(order)) {
        return FALSE;
    }
    // The orders of the pose fit (6, or 8 with both scaling factors) are known to the compiler.
    switch (order) {
    case 6:
        return eliminate<false, 6>(a, order, Column{b}, 1, work.pivotColumns, work.pivotRows, work.used);
    case 8:
        return eliminate<false, 8>(a, order, Column{b}, 1, work.pivotColumns, work.pivotRows, work.used);
    default:
        return eliminate<false, 0>(a, order, Column{b}, 1, work.pivotColumns, work.pivotRows, work.used);
    }
}

} // namespace Quorix::Device::Projector::Solvers

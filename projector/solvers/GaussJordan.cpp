#include "projector/solvers/GaussJordan.h"

#include "platform/win32/LastError.h"

#include <cmath>
#include <memory>
#include <new>
#include <utility>

namespace Quorix::Device::Projector::Solvers {

namespace {

BOOL eliminate(double** a, int order, double** b, int columns, int* pivotColumns, int* pivotRows, int* used) {
    for (int j = 0; j < order; ++j) {
        used[j] = 0;
    }
    for (int i = 0; i < order; ++i) {
        double largest = 0.0;
        int row = -1;
        int column = -1;
        for (int j = 0; j < order; ++j) {
            if (used[j] != 0) {
                continue;
            }
            const double* const candidates = a[j];
            for (int k = 0; k < order; ++k) {
                if (used[k] == 0 && std::fabs(candidates[k]) >= largest) {
                    largest = std::fabs(candidates[k]);
                    row = j;
                    column = k;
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
        for (int r = 0; r < order; ++r) {
            if (r == column) {
                continue;
            }
            double* const target = a[r];
            double* const rhs = b[r];
            const double factor = target[column];
            target[column] = 0.0;
            for (int l = 0; l < order; ++l) {
                target[l] -= pivotRow[l] * factor;
            }
            for (int l = 0; l < columns; ++l) {
                rhs[l] -= pivotRhs[l] * factor;
            }
        }
    }
    // Undo the column interchanges in reverse order.
    for (int l = order - 1; l >= 0; --l) {
        if (pivotRows[l] != pivotColumns[l]) {
            for (int k = 0; k < order; ++k) {
                std::swap(a[k][pivotRows[l]], a[k][pivotColumns[l]]);
            }
        }
    }
    return TRUE;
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
    return eliminate(a, order, b, columns, work.get(), work.get() + size, work.get() + 2 * size);
}

BOOL GaussJordan(double** a, int order, double** b, int columns, GaussJordanWork& work) {
    if (order < 1 || order > GaussJordanWork::kMaxOrder) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return eliminate(a, order, b, columns, work.pivotColumns, work.pivotRows, work.used);
}

} // namespace Quorix::Device::Projector::Solvers

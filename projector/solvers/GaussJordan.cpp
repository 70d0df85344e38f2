/*
 * Solves a * x = b in place and leaves the inverse of a where a was. GaussJordan checks the order,
 * allocates the work arrays and saves b, then lets eliminate do the work. For each unknown,
 * eliminate asks searchPivot for an entry, moves it to the diagonal by a row interchange and
 * clears its column in the other rows. The interchanges are recorded, because the inverse comes
 * out with its columns permuted and has to be put right at the end.
 */
#include "projector/solvers/GaussJordan.h"

#include "platform/win32/LastError.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace Quorix::Device::Projector::Solvers {

namespace {

// The elimination's bookkeeping: the pivots in order and which columns are pivoted.
struct Pivots {
    // Entry i of rows and columns tells where the pivot of step i was found, before its row was
    // moved.
    int* rows;
    int* columns;
    // Indexed by column; since a pivot's row moves to the row of the same number, one flag covers
    // both.
    int* used;
};

// The last largest magnitude of the rows and columns not pivoted yet, in row order; entries that are
// not numbers never count. False when there is none.
bool searchPivot(double** a, int order, const int* used, int& row, int& column) {
    // Starting at 0 with >= lets a zero entry be chosen, so an all-zero remainder yields a pivot
    // that eliminate then rejects. Ties go to the last entry: in a 2 x 2 identity, (1,1) is
    // pivoted first.
    double largest = 0.0;
    row = -1;
    for (int j = 0; j < order; ++j) {
        if (used[j] != 0) {
            continue;
        }
        for (int k = 0; k < order; ++k) {
            if (used[k] == 0 && std::fabs(a[j][k]) >= largest) {
                largest = std::fabs(a[j][k]);
                row = j;
                column = k;
            }
        }
    }
    return row >= 0;
}

// For a = {{0, 2}, {4, 0}} and b = {2, 8}, the first pivot is the 4 at row 1, column 0. Swapping
// the rows and eliminating gives x = {2, 1}, and the final column swap gives the inverse {{0,
// 0.25}, {0.5, 0}}.
bool eliminate(double** a, int order, double** b, int columns, const Pivots& pivots) {
    for (int j = 0; j < order; ++j) {
        pivots.used[j] = 0;
    }
    for (int i = 0; i < order; ++i) {
        int row = -1;
        int column = -1;
        if (!searchPivot(a, order, pivots.used, row, column)) {
            return false;
        }
        pivots.used[column] = 1;
        if (row != column) {
            // Element by element: the row pointers belong to the caller.
            for (int l = 0; l < order; ++l) {
                std::swap(a[row][l], a[column][l]);
            }
            for (int l = 0; l < columns; ++l) {
                std::swap(b[row][l], b[column][l]);
            }
        }
        pivots.rows[i] = row;
        pivots.columns[i] = column;
        if (a[column][column] == 0.0) {
            return false;
        }
        const double inverse = 1.0 / a[column][column];
        // The column of the identity is kept in the place of the column being cleared. The 1 is
        // scaled with the row, so a pivot of 4 ends as 0.25; the inverse must be taken before this
        // overwrites the pivot.
        a[column][column] = 1.0;
        for (int l = 0; l < order; ++l) {
            a[column][l] *= inverse;
        }
        for (int l = 0; l < columns; ++l) {
            b[column][l] *= inverse;
        }
        for (int r = 0; r < order; ++r) {
            if (r == column) {
                continue;
            }
            // The factor has to be read before its entry is zeroed; the subtraction then leaves
            // the inverse's entry in that place.
            const double factor = a[r][column];
            a[r][column] = 0.0;
            for (int l = 0; l < order; ++l) {
                a[r][l] -= a[column][l] * factor;
            }
            for (int l = 0; l < columns; ++l) {
                b[r][l] -= b[column][l] * factor;
            }
        }
    }
    // Undo the column interchanges in reverse order.
    for (int l = order - 1; l >= 0; --l) {
        // A row interchange in a shows up as a column interchange in its inverse. b needs no such
        // step, as each solution already stands in the row of its unknown.
        if (pivots.rows[l] != pivots.columns[l]) {
            for (int k = 0; k < order; ++k) {
                std::swap(a[k][pivots.rows[l]], a[k][pivots.columns[l]]);
            }
        }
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
    // A columns value of 0 or less means no right-hand side: only the inverse is computed. The row
    // pointers b[0] to b[order - 1] are still read.
    const auto width = static_cast<std::size_t>(columns > 0 ? columns : 0);
    // One block serves as three arrays of order entries: rows, columns and used. The nothrow form
    // turns a failed allocation into an error code instead of an exception.
    const std::unique_ptr<int[]> work(new (std::nothrow) int[3 * size]);
    const std::unique_ptr<double[]> saved(new (std::nothrow) double[size * width]);
    if (work == nullptr || saved == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    for (int r = 0; r < order; ++r) {
        std::copy(b[r], b[r] + width, saved.get() + static_cast<std::size_t>(r) * width);
    }
    if (!eliminate(a, order, b, columns, {work.get(), work.get() + size, work.get() + 2 * size})) {
        // The right-hand sides go back as they came.
        for (int r = 0; r < order; ++r) {
            std::copy(saved.get() + static_cast<std::size_t>(r) * width,
                      saved.get() + static_cast<std::size_t>(r + 1) * width, b[r]);
        }
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return FALSE;
    }
    return TRUE;
}

} // namespace Quorix::Device::Projector::Solvers

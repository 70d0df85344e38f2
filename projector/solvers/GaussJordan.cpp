#include "projector/solvers/GaussJordan.h"

#include "platform/win32/LastError.h"
#include "projector/solvers/WideLoops.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace Quorix::Device::Projector::Solvers {

namespace {

// The pivot: the last largest magnitude of the unused rows and columns of a in row order, those that
// are not numbers never counting. False when there is none.
template <class Matrix, class Unused>
bool searchPivot(const Matrix& a, int n, Unused notPivoted, int& row, int& column) {
    double largest = 0.0;
    row = -1;
    for (int j = 0; j < n; ++j) {
        for (int k = 0; notPivoted(j) && k < n; ++k) {
            if (notPivoted(k) && std::fabs(a[j][k]) >= largest) {
                largest = std::fabs(a[j][k]);
                row = j;
                column = k;
            }
        }
    }
    return row >= 0;
}

// The elimination with the inverse: a becomes its inverse (the column interchanges undone at the
// end) and b the solution.
BOOL eliminate(double** a, int order, double** b, int columns, int* pivotColumns, int* pivotRows, int* used) {
    for (int j = 0; j < order; ++j) {
        used[j] = 0;
    }
    const auto notPivoted = [used](int j) { return used[j] == 0; };
    for (int i = 0; i < order; ++i) {
        int row = -1;
        int column = -1;
        if (!searchPivot(a, order, notPivoted, row, column)) {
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

using LaneBits = std::int64_t __attribute__((vector_size(32)));
constexpr int kLanes = 4;

// The solve's copy of the matrix: rows of kWidth columns, those past the order at 0.
template <int kWidth> using Rows = double[kWidth][kWidth];

// Bit j of unused: row and column j are not pivoted yet.
bool isUnused(unsigned unused, int index) {
    return ((unused >> index) & 1u) != 0;
}

// Whether (row, column), unused, is the pivot searchPivot finds: a magnitude m that is a number, no
// unused entry's larger and none after it in row order equal, that is no unused entry's above m
// before it and none at or above m after it. All entries of a row are compared at once, with the
// thresholds m and the double just below m, and infinity for the columns already pivoted, so that
// a right guess costs no wait for a search.
template <int kBlocks>
bool isPivot(const Rows<kBlocks * kLanes>& rows, unsigned unused, int row, int column) {
    constexpr LaneBits kMagnitudeBits = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
    constexpr LaneBits kLaneNumbers = {0, 1, 2, 3};
    const double magnitude = std::fabs(rows[row][column]);
    if (std::isnan(magnitude)) {
        return false;
    }
    // The largest double below m; for m = 0 any negative value (every magnitude is at or above 0).
    const double below =
        magnitude > 0.0 ? std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) - 1) : -1.0;
    const Lanes above = Lanes{} + magnitude;
    const Lanes atOrAbove = Lanes{} + below;
    const Lanes never = Lanes{} + std::numeric_limits<double>::infinity();
    const LaneBits unusedBits = LaneBits{} + static_cast<std::int64_t>(unused);
    // Per block: the thresholds of the rows before row, after it, and of row itself.
    Lanes before[kBlocks];
    Lanes after[kBlocks];
    Lanes within[kBlocks];
    for (int l = 0; l < kBlocks; ++l) {
        const LaneBits numbers = kLaneNumbers + kLanes * l;
        const LaneBits columns = -((unusedBits >> numbers) & 1);
        const LaneBits later = numbers > column;
        before[l] = columns ? above : never;
        after[l] = columns ? atOrAbove : never;
        within[l] = later ? after[l] : before[l];
    }
    LaneBits beaten = {};
    for (unsigned left = unused; left != 0; left &= left - 1) {
        const int j = std::countr_zero(left);
        const Lanes* const thresholds = j < row ? before : j > row ? after : within;
        for (int l = 0; l < kBlocks; ++l) {
            if (((unused >> (kLanes * l)) & 0xFu) == 0) {
                continue;
            }
            Lanes values;
            LoadLanes(values, rows[j] + kLanes * l);
            beaten |= __builtin_bit_cast(Lanes, __builtin_bit_cast(LaneBits, values) & kMagnitudeBits) >
                      thresholds[l];
        }
    }
    return (beaten[0] | beaten[1] | beaten[2] | beaten[3]) == 0;
}

// The solution alone on a copy of a with rows of kBlocks * kLanes columns, for order unknowns
// (kOrder when not 0). Every element of b takes the operations GaussJordan gives it, in the same
// order; the copy's elements in columns already pivoted, which the solution never reads again, are
// left as the block operations make them. The pivots of the last solve in work are tried first: a
// damped system of a fit mostly takes the same ones again.
template <int kBlocks, int kOrder>
BOOL solveInBlocks(const double (*a)[GaussJordanWork::kMaxOrder], int order, double* b,
                   GaussJordanWork& work) {
    constexpr int kWidth = kBlocks * kLanes;
    static_assert(kWidth <= GaussJordanWork::kMaxOrder && kOrder <= kWidth);
    const int n = kOrder > 0 ? kOrder : order;
    alignas(32) Rows<kWidth> rows;
    for (int r = 0; r < n; ++r) {
        for (int l = 0; l < kBlocks; ++l) {
            StoreLanes(rows[r] + kLanes * l, Lanes{});
        }
        std::memcpy(rows[r], a[r], static_cast<std::size_t>(n) * sizeof(double));
    }
    const int remembered = work.remembered;
    work.remembered = 0;
    unsigned unused = (1u << n) - 1u;
    const auto notPivoted = [&unused](int j) { return isUnused(unused, j); };
    for (int i = 0; i < n; ++i) {
        int row = i < remembered ? work.pivotRows[i] : -1;
        int column = i < remembered ? work.pivotColumns[i] : -1;
        const bool guessed = row >= 0 && row < n && column >= 0 && column < n && isUnused(unused, row) &&
                             isUnused(unused, column) && isPivot<kBlocks>(rows, unused, row, column);
        if (!guessed && !searchPivot(rows, n, notPivoted, row, column)) {
            // Every remaining entry is not a number.
            SetLastError(ERROR_CAN_NOT_COMPLETE);
            return FALSE;
        }
        work.pivotRows[i] = row;
        work.pivotColumns[i] = column;
        unused &= ~(1u << column);
        for (int l = 0; l < kBlocks; ++l) {
            Lanes first;
            Lanes second;
            LoadLanes(first, rows[row] + kLanes * l);
            LoadLanes(second, rows[column] + kLanes * l);
            StoreLanes(rows[row] + kLanes * l, second);
            StoreLanes(rows[column] + kLanes * l, first);
        }
        std::swap(b[row], b[column]);
        const double pivot = rows[column][column];
        if (pivot == 0.0) {
            SetLastError(ERROR_CAN_NOT_COMPLETE);
            return FALSE;
        }
        const double inverse = 1.0 / pivot;
        Lanes pivotRow[kBlocks];
        for (int l = 0; l < kBlocks; ++l) {
            LoadLanes(pivotRow[l], rows[column] + kLanes * l);
            pivotRow[l] *= inverse;
        }
        const double pivotRhs = b[column] * inverse;
        // Every row takes the pivot row's multiple, the pivot row too, which then gets its own values;
        // blocks whose columns are all pivoted are read no more and left as they are.
        for (int r = 0; r < n; ++r) {
            const double factor = rows[r][column];
            for (int l = 0; l < kBlocks; ++l) {
                if (((unused >> (kLanes * l)) & 0xFu) != 0) {
                    Lanes values;
                    LoadLanes(values, rows[r] + kLanes * l);
                    StoreLanes(rows[r] + kLanes * l, values - pivotRow[l] * factor);
                }
            }
            b[r] -= pivotRhs * factor;
        }
        for (int l = 0; l < kBlocks; ++l) {
            StoreLanes(rows[column] + kLanes * l, pivotRow[l]);
        }
        b[column] = pivotRhs;
    }
    work.remembered = n;
    return TRUE;
}

// The solve for up to kMaxOrder unknowns, built twice (see Solvers::HasWideVectors).
BOOL solve(const double (*a)[GaussJordanWork::kMaxOrder], int order, double* b, GaussJordanWork& work) {
    // The orders of the pose fit (6, or 8 with both scaling factors) are known to the compiler.
    switch (order) {
    case 6:
        return solveInBlocks<2, 6>(a, order, b, work);
    case 8:
        return solveInBlocks<2, 8>(a, order, b, work);
    default:
        return order <= 2 * kLanes ? solveInBlocks<2, 0>(a, order, b, work)
                                   : solveInBlocks<4, 0>(a, order, b, work);
    }
}

TVX_WIDE_BUILD BOOL solveWide(const double (*a)[GaussJordanWork::kMaxOrder], int order, double* b,
                              GaussJordanWork& work) {
    return solve(a, order, b, work);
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
    return eliminate(a, order, b, columns, work.get(), work.get() + size, work.get() + 2 * size);
}

BOOL GaussJordan(double** a, int order, double** b, int columns, GaussJordanWork& work) {
    if (!validOrder(order)) {
        return FALSE;
    }
    return eliminate(a, order, b, columns, work.pivotColumns, work.pivotRows, work.used);
}

BOOL GaussJordanSolve(const double (*a)[GaussJordanWork::kMaxOrder], int order, double* b,
                      GaussJordanWork& work) {
    if (!validOrder(order)) {
        return FALSE;
    }
    return HasWideVectors() ? solveWide(a, order, b, work) : solve(a, order, b, work);
}

} // namespace Quorix::Device::Projector::Solvers

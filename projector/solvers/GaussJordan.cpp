#include "projector/solvers/GaussJordan.h"

#include "platform/win32/LastError.h"
#include "projector/solvers/WideLoops.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Whether (row, column), unused, is the only unused entry of magnitude at or above its own m: then
// it is the pivot searchPivot finds. Ties, a larger entry or an m that is not a number make it false
// and leave the choice to the search. The columns already pivoted are masked to 0 by open; every
// entry of a row is compared with m at once and the hits are counted, so that a right guess costs
// neither a wait for a search nor a threshold per row.
template <int kColumnBlocks, int kWidth>
bool isPivot(const Rows<kWidth>& rows, unsigned unused, const LaneBits (&open)[kColumnBlocks], int row,
             int column) {
    const Lanes magnitude = Lanes{} + std::fabs(rows[row][column]);
    // -1 in a lane for every hit.
    LaneBits hits = {};
    for (unsigned left = unused; left != 0; left &= left - 1) {
        const int j = std::countr_zero(left);
        for (int l = 0; l < kColumnBlocks; ++l) {
            Lanes values;
            LoadLanes(values, rows[j] + kLanes * l);
            hits += __builtin_bit_cast(Lanes, __builtin_bit_cast(LaneBits, values) & open[l]) >= magnitude;
        }
    }
    return (hits[0] + hits[1]) + (hits[2] + hits[3]) == -1;
}

// Gauss-Jordan elimination on a copy of a with rows of kBlocks * kLanes columns, b in the column after
// a's, for order unknowns (kOrder when not 0). Every element takes the operations GaussJordan gives
// it, in the same order. kInverse: the copy becomes a's inverse, written back to inverse with the
// column interchanges undone (on a failure as far as it came, as GaussJordan leaves it), and b to b.
// Otherwise only the solution counts: b receives it on success, and the copy's elements in columns
// already pivoted, never read again, are left as the block operations make them. The pivots of the
// last elimination in work are tried first: a damped system of a fit mostly takes the same ones again.
template <int kBlocks, int kOrder, bool kInverse, class Matrix>
BOOL eliminateInBlocks(const Matrix& a, int order, double* b, GaussJordanWork& work, double** inverse) {
    constexpr int kWidth = kBlocks * kLanes;
    static_assert(kOrder < kWidth);
    // The blocks holding the matrix's columns; the last of them or the one after holds b.
    constexpr int kColumnBlocks = kOrder > 0 ? (kOrder + kLanes - 1) / kLanes : kBlocks;
    constexpr LaneBits kLaneNumbers = {0, 1, 2, 3};
    constexpr LaneBits kMagnitudeBits = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
    const int n = kOrder > 0 ? kOrder : order;
    alignas(32) Rows<kWidth> rows;
    for (int r = 0; r < n; ++r) {
        for (int l = 0; l < kBlocks; ++l) {
            StoreLanes(rows[r] + kLanes * l, Lanes{});
        }
        std::memcpy(rows[r], a[r], static_cast<std::size_t>(n) * sizeof(double));
        rows[r][n] = b[r];
    }
    const auto writeBack = [&] {
        for (int r = 0; r < n; ++r) {
            std::memcpy(inverse[r], rows[r], static_cast<std::size_t>(n) * sizeof(double));
            b[r] = rows[r][n];
        }
    };
    const int rhsBlock = n / kLanes;
    // Per block, the magnitude bits of the columns not pivoted yet.
    LaneBits open[kColumnBlocks];
    for (int l = 0; l < kColumnBlocks; ++l) {
        open[l] = kLaneNumbers + kLanes * l < n ? kMagnitudeBits : LaneBits{};
    }
    const int remembered = work.remembered;
    work.remembered = 0;
    unsigned unused = (1u << n) - 1u;
    const auto notPivoted = [&unused](int j) { return isUnused(unused, j); };
    for (int i = 0; i < n; ++i) {
        int row = i < remembered ? work.pivotRows[i] : -1;
        int column = i < remembered ? work.pivotColumns[i] : -1;
        const bool guessed = row >= 0 && row < n && column >= 0 && column < n && isUnused(unused, row) &&
                             isUnused(unused, column) && isPivot(rows, unused, open, row, column);
        if (!guessed && !searchPivot(rows, n, notPivoted, row, column)) {
            // Every remaining entry is not a number.
            if constexpr (kInverse) {
                writeBack();
            }
            SetLastError(ERROR_CAN_NOT_COMPLETE);
            return FALSE;
        }
        work.pivotRows[i] = row;
        work.pivotColumns[i] = column;
        unused &= ~(1u << column);
        for (int l = 0; l < kColumnBlocks; ++l) {
            open[l] &= kLaneNumbers + kLanes * l != column;
        }
        for (int l = 0; l < kBlocks; ++l) {
            Lanes first;
            Lanes second;
            LoadLanes(first, rows[row] + kLanes * l);
            LoadLanes(second, rows[column] + kLanes * l);
            StoreLanes(rows[row] + kLanes * l, second);
            StoreLanes(rows[column] + kLanes * l, first);
        }
        const double pivot = rows[column][column];
        if (pivot == 0.0) {
            if constexpr (kInverse) {
                writeBack();
            }
            SetLastError(ERROR_CAN_NOT_COMPLETE);
            return FALSE;
        }
        const double pivotInverse = 1.0 / pivot;
        // The inverse takes the pivot's place: 1 in the pivot row, 0 in the others before their
        // elimination.
        LaneBits pivotLane[kBlocks];
        Lanes pivotRow[kBlocks];
        for (int l = 0; l < kBlocks; ++l) {
            pivotLane[l] = kLaneNumbers + kLanes * l == column;
            LoadLanes(pivotRow[l], rows[column] + kLanes * l);
            if constexpr (kInverse) {
                pivotRow[l] = pivotLane[l] ? Lanes{} + 1.0 : pivotRow[l];
            }
            pivotRow[l] *= pivotInverse;
        }
        // Every row takes the pivot row's multiple, the pivot row too, which then gets its own values;
        // without the inverse, blocks whose columns are all pivoted and that do not hold b are read no
        // more and left as they are.
        for (int r = 0; r < n; ++r) {
            const double factor = rows[r][column];
            for (int l = 0; l < kBlocks; ++l) {
                if (kInverse || ((unused >> (kLanes * l)) & 0xFu) != 0 || l == rhsBlock) {
                    Lanes values;
                    LoadLanes(values, rows[r] + kLanes * l);
                    if constexpr (kInverse) {
                        values = pivotLane[l] ? Lanes{} : values;
                    }
                    StoreLanes(rows[r] + kLanes * l, values - pivotRow[l] * factor);
                }
            }
        }
        for (int l = 0; l < kBlocks; ++l) {
            StoreLanes(rows[column] + kLanes * l, pivotRow[l]);
        }
    }
    work.remembered = n;
    if constexpr (kInverse) {
        // Undo the column interchanges in reverse order.
        for (int l = n - 1; l >= 0; --l) {
            if (work.pivotRows[l] != work.pivotColumns[l]) {
                for (int r = 0; r < n; ++r) {
                    std::swap(rows[r][work.pivotRows[l]], rows[r][work.pivotColumns[l]]);
                }
            }
        }
        writeBack();
    } else {
        for (int r = 0; r < n; ++r) {
            b[r] = rows[r][n];
        }
    }
    return TRUE;
}

// The elimination for up to kMaxOrder unknowns, built twice (see Solvers::HasWideVectors), in rows of
// whole blocks with room for b after the matrix's columns.
template <bool kInverse, class Matrix>
BOOL eliminateInRows(const Matrix& a, int order, double* b, GaussJordanWork& work, double** inverse) {
    // The orders of the pose fit (6, or 8 with both scaling factors) are known to the compiler.
    switch (order) {
    case 6:
        return eliminateInBlocks<2, 6, kInverse>(a, order, b, work, inverse);
    case 8:
        return eliminateInBlocks<3, 8, kInverse>(a, order, b, work, inverse);
    default:
        if (order < 2 * kLanes) {
            return eliminateInBlocks<2, 0, kInverse>(a, order, b, work, inverse);
        }
        return order < 4 * kLanes ? eliminateInBlocks<4, 0, kInverse>(a, order, b, work, inverse)
                                  : eliminateInBlocks<5, 0, kInverse>(a, order, b, work, inverse);
    }
}

BOOL solve(const double (*a)[GaussJordanWork::kMaxOrder], int order, double* b, GaussJordanWork& work) {
    return eliminateInRows<false>(a, order, b, work, nullptr);
}

BOOL invert(double** a, int order, double* b, GaussJordanWork& work) {
    return eliminateInRows<true>(a, order, b, work, a);
}

TVX_WIDE_BUILD BOOL invertWide(double** a, int order, double* b, GaussJordanWork& work) {
    return invert(a, order, b, work);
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
    if (columns != 1) {
        return eliminate(a, order, b, columns, work.pivotColumns, work.pivotRows, work.used);
    }
    // One right-hand side: the elimination in blocks, b in the rows' spare column.
    double rhs[GaussJordanWork::kMaxOrder];
    for (int r = 0; r < order; ++r) {
        rhs[r] = b[r][0];
    }
    const BOOL done = HasWideVectors() ? invertWide(a, order, rhs, work) : invert(a, order, rhs, work);
    for (int r = 0; r < order; ++r) {
        b[r][0] = rhs[r];
    }
    return done;
}

BOOL GaussJordanSolve(const double (*a)[GaussJordanWork::kMaxOrder], int order, double* b,
                      GaussJordanWork& work) {
    if (!validOrder(order)) {
        return FALSE;
    }
    return HasWideVectors() ? solveWide(a, order, b, work) : solve(a, order, b, work);
}

} // namespace Quorix::Device::Projector::Solvers

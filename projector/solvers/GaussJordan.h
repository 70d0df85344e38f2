// Gauss-Jordan elimination with full pivoting on row-pointer matrices.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector::Solvers {

// Work storage of one elimination of up to kMaxOrder unknowns, so that a solver can run it without
// allocating.
struct GaussJordanWork {
    static constexpr int kMaxOrder = 16;
    int pivotColumns[kMaxOrder];
    int pivotRows[kMaxOrder];
    int used[kMaxOrder];
    // How many of the pivots above a solve may take as its first guesses.
    int remembered = 0;
};

// Replaces the order x order matrix a by its inverse and the order x columns matrix b by the
// solution of a * x = b. The pivot is the largest remaining magnitude, the last one found on ties
// (rows, then columns). FALSE with last error 1003 when a pivot is 0 or no pivot can be found
// (entries that are not numbers), 8 when the work arrays cannot be allocated, 87 for an order below 1.
BOOL GaussJordan(double** a, int order, double** b, int columns);

// The same with the caller's work storage, bit for bit; order must not exceed GaussJordanWork::kMaxOrder.
// The pivots go to work; with one column in b, those of its last elimination or solve are tried first
// (a wrong guess costs time alone).
BOOL GaussJordan(double** a, int order, double** b, int columns, GaussJordanWork& work);

// The solution alone, for callers that do not need the inverse: b (order values) becomes exactly the
// solution GaussJordan gives, by the same pivots and arithmetic, with the same failures, on which b
// is left as it was; a is only read. The pivots go to work, whose pivots from the last elimination
// are tried first (a wrong guess costs time alone). order must not exceed GaussJordanWork::kMaxOrder.
BOOL GaussJordanSolve(const double (*a)[GaussJordanWork::kMaxOrder], int order, double* b,
                      GaussJordanWork& work);

} // namespace Quorix::Device::Projector::Solvers

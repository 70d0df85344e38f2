// Linear least squares by singular value decomposition (Golub-Reinsch: Householder reduction to
// bidiagonal form, then implicit-shift QR). Matrices are arrays of row pointers (m[i][j] is row i,
// column j) owned by the caller. Every routine returns TRUE on success; on failure the last error
// says why: 8 when a work array cannot be allocated, 1003 when the decomposition does not converge,
// 87 for sizes below 1 or a standard deviation of 0.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector::Solvers {

// Fills values[0 .. count-1] with the basis functions evaluated at data point row.
using SvdBasis = void (*)(void* context, int row, double* values, int count);

// Decomposes the rows x columns matrix a into U * diag(w) * V^T: U replaces a, w receives the
// singular values (one per column, unsorted, not negative) and v the columns x columns matrix V. Fewer rows
// than columns are allowed; the surplus singular values are then 0.
BOOL SvdDecompose(double** a, int rows, int columns, double* w, double** v);

// Solves U * diag(w) * V^T * x = b for x (columns values) from b (rows values); a singular value of
// exactly 0 contributes nothing (the minimum-norm solution).
BOOL SvdBackSubstitute(double* const* u, const double* w, double* const* v, int rows, int columns,
                       const double* b, double* x);

// Weighted fit of count coefficients a to rows data points y with standard deviations sig, the
// basis given by the callback. u (rows x count), v (count x count) and w (count) are work storage
// and hold the decomposition on return, w with the singular values below 1e-32 * the largest set to
// 0. chiSquare, when not null, receives the weighted sum of squared residuals.
BOOL SvdFit(void* context, const double* y, const double* sig, int rows, double* a, int count, double** u,
            double** v, double* w, double* chiSquare, SvdBasis basis);

} // namespace Quorix::Device::Projector::Solvers

// Gauss-Jordan elimination with full pivoting on row-pointer matrices.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector::Solvers {

// Replaces the order x order matrix a by its inverse and the order x columns matrix b by the
// solution of a * x = b. The pivot is the largest remaining magnitude, the last one found on ties
// (rows, then columns). FALSE with last error 1003 when a pivot is 0 or no pivot can be found
// (entries that are not numbers), 8 when the work arrays cannot be allocated, 87 for an order below 1.
// On a failure b is left as it was and a as far as the elimination came.
BOOL GaussJordan(double** a, int order, double** b, int columns);

} // namespace Quorix::Device::Projector::Solvers

// Storage of the SVD fits of one estimate: rows right-hand sides, their standard deviations (1.0)
// and the decomposition's matrices, allocated once for fits of up to maxCount parameters.
#pragma once

#include "platform/win32/WinTypes.h"
#include "projector/solvers/Svd.h"

#include <memory>

namespace Quorix::Device::Projector {

class SvdFitWork {
public:
    // False with last error 8 when the storage cannot be allocated.
    bool Allocate(int rows, int maxCount);
    // The right-hand sides, one per row, for the caller to fill before Fit.
    double* Y() { return m_y; }
    // Fits count <= maxCount coefficients a; FALSE as the SVD fit fails.
    BOOL Fit(void* context, Solvers::SvdBasis basis, int count, double* a);

private:
    std::unique_ptr<double[]> m_storage;
    std::unique_ptr<double*[]> m_rowPointers;
    int m_rows = 0;
    double* m_y = nullptr;
    double* m_sig = nullptr;
    double* m_w = nullptr;
    double** m_u = nullptr;
    double** m_v = nullptr;
};

} // namespace Quorix::Device::Projector

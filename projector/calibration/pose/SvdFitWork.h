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
    // The design of a fit of count <= maxCount coefficients in this storage, for a decomposition
    // elsewhere (Solvers::SvdDecomposeDesigns).
    Solvers::SvdDesign Design(void* context, Solvers::SvdBasis basis, int count);
    // The coefficients of the last decomposed design for new right-hand sides: the same as Fit would
    // give, from the decomposition it left instead of a new one. FALSE as the back-substitution fails.
    BOOL Refit(double* a);

private:
    std::unique_ptr<double[]> m_storage;
    std::unique_ptr<double*[]> m_rowPointers;
    int m_rows = 0;
    int m_count = 0;
    double* m_y = nullptr;
    double* m_sig = nullptr;
    double* m_w = nullptr;
    double** m_u = nullptr;
    double** m_v = nullptr;
};

} // namespace Quorix::Device::Projector

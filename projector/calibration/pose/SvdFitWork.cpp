/*
 * Carves the arrays of an SVD fit out of one block of doubles and one block of row pointers, so
 * that several fits can follow a single allocation. Allocate must succeed before Y is filled and
 * Fit is called.
 */
#include "projector/calibration/pose/SvdFitWork.h"

#include "platform/win32/LastError.h"

#include <cstddef>
#include <new>

namespace Quorix::Device::Projector {

bool SvdFitWork::Allocate(int rows, int maxCount) {
    const auto r = static_cast<std::size_t>(rows);
    const auto c = static_cast<std::size_t>(maxCount);
    // y, sig, w, then u (rows x maxCount) and v (maxCount x maxCount).
    m_storage.reset(new (std::nothrow) double[2 * r + c + r * c + c * c]);
    m_rowPointers.reset(new (std::nothrow) double*[r + c]);
    if (m_storage == nullptr || m_rowPointers == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    m_rows = rows;
    m_y = m_storage.get();
    m_sig = m_y + r;
    m_w = m_sig + r;
    double* u = m_w + c;
    double* v = u + r * c;
    for (std::size_t i = 0; i < r; ++i) {
        m_sig[i] = 1.0;
        // The stride stays maxCount, so a fit with fewer coefficients uses just the front of each
        // row.
        m_rowPointers[i] = u + i * c;
    }
    for (std::size_t i = 0; i < c; ++i) {
        m_rowPointers[r + i] = v + i * c;
    }
    m_u = m_rowPointers.get();
    m_v = m_u + r;
    return true;
}

BOOL SvdFitWork::Fit(void* context, Solvers::SvdBasis basis, int count, double* a) {
    // The estimators use the coefficients alone.
    return Solvers::SvdFit(context, m_y, m_sig, m_rows, a, count, m_u, m_v, m_w, nullptr, basis);
}

} // namespace Quorix::Device::Projector

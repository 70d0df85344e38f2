/*
 * Keeps the matrix in one row-major vector, zeroed at each sizing.
 */
#include "platform/rudave/TVXMatrix.h"

#include <algorithm>
#include <stdexcept>

void TVXMatrix::SetSize(std::size_t rows, std::size_t cols) {
    m_rows = rows;
    m_cols = cols;
    m_values.assign(rows * cols, 0.0);
}

std::size_t TVXMatrix::indexOf(std::size_t row, std::size_t col) const {
    // Each index is checked separately: with 3 columns, (0, 4) would otherwise land on (1, 1).
    if (row >= m_rows || col >= m_cols) {
        throw std::out_of_range("TVXMatrix index");
    }
    return row * m_cols + col;
}

void TVXMatrix::GetGeneric(double* rowMajor) const {
    std::copy(m_values.begin(), m_values.end(), rowMajor);
}

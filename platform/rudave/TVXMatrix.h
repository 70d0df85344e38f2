// A dense matrix of doubles, rows × columns, zero when sized.
#pragma once

#include <cstddef>
#include <vector>

class TVXMatrix {
public:
    TVXMatrix() = default;
    TVXMatrix(std::size_t rows, std::size_t cols) { SetSize(rows, cols); }

    // Every value becomes zero.
    void SetSize(std::size_t rows, std::size_t cols);
    // No rows, no columns.
    void Clear() { SetSize(0, 0); }
    std::size_t GetNumRows() const { return m_rows; }
    std::size_t GetNumCols() const { return m_cols; }

    // Out-of-range indexes throw std::out_of_range.
    double& operator()(std::size_t row, std::size_t col) { return m_values.at(indexOf(row, col)); }
    const double& operator()(std::size_t row, std::size_t col) const {
        return m_values.at(indexOf(row, col));
    }

    // Copies the values row by row into rowMajor, which holds rows × columns doubles.
    void GetGeneric(double* rowMajor) const;

private:
    std::size_t indexOf(std::size_t row, std::size_t col) const;

    std::size_t m_rows = 0;
    std::size_t m_cols = 0;
    std::vector<double> m_values;
};

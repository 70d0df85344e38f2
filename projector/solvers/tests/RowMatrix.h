// A matrix in the solvers' layout for tests: contiguous rows and an array of row pointers.
#pragma once

#include <cstddef>
#include <vector>

namespace Quorix::Device::Projector::Solvers {

class RowMatrix {
public:
    RowMatrix(int rows, int columns)
        : m_columns(columns), m_values(static_cast<std::size_t>(rows * columns), 0.0),
          m_rows(static_cast<std::size_t>(rows)) {
        pointRows();
    }
    // A copy has row pointers of its own.
    RowMatrix(const RowMatrix& other)
        : m_columns(other.m_columns), m_values(other.m_values), m_rows(other.m_rows) {
        pointRows();
    }
    RowMatrix& operator=(const RowMatrix&) = delete;

    double** rows() { return m_rows.data(); }
    double& operator()(int i, int j) { return m_rows[static_cast<std::size_t>(i)][j]; }
    double operator()(int i, int j) const { return m_rows[static_cast<std::size_t>(i)][j]; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int columnCount() const { return m_columns; }

private:
    void pointRows() {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            m_rows[i] = m_values.data() + static_cast<std::ptrdiff_t>(i) * m_columns;
        }
    }

    int m_columns;
    std::vector<double> m_values;
    std::vector<double*> m_rows;
};

} // namespace Quorix::Device::Projector::Solvers

// VUrav's dense matrix of doubles, zero-filled. Stored as int "rows", int "cols", then the doubles
// "m<r>_<c>" row by row; restored with the node's dimensions, but never with more entries than the node
// holds keys (more, or a negative size, restores 0 x 0).
#pragma once

#include "platform/vurav/ZSerializable.h"

#include <vector>

class ZMatrix : public ZSerializable {
public:
    ZMatrix() = default;
    ZMatrix(int rows, int cols);

    std::string getClassName() const override { return "ZMatrix"; }
    void serializeStore(ZArchive& node) const override;
    void serializeRestore(ZArchive& node) override;

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    // Zero-filled to the new dimensions (negative ones count as 0).
    void resize(int rows, int cols);
    // Takes the dimensions and the values of other, nothing else; safe when other is this matrix.
    void copy(const ZMatrix& other);
    double& at(int row, int col) { return m_values[index(row, col)]; }
    double at(int row, int col) const { return m_values[index(row, col)]; }

private:
    std::size_t index(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_cols) +
               static_cast<std::size_t>(col);
    }

    int m_rows = 0;
    int m_cols = 0;
    std::vector<double> m_values;
};

// A 4 x 4 matrix, the identity when made.
class ZTransformationMatrix : public ZMatrix {
public:
    ZTransformationMatrix();

    std::string getClassName() const override { return "ZTransformationMatrix"; }
};

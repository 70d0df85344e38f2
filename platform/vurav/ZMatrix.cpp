#include "platform/vurav/ZMatrix.h"

#include "platform/vurav/ZArchive.h"

#include <algorithm>
#include <cstdint>

namespace {

std::string EntryKey(int row, int col) {
    return "m" + std::to_string(row) + "_" + std::to_string(col);
}

} // namespace

ZMatrix::ZMatrix(int rows, int cols) {
    resize(rows, cols);
}

void ZMatrix::resize(int rows, int cols) {
    m_rows = std::max(rows, 0);
    m_cols = std::max(cols, 0);
    m_values.assign(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_cols), 0.0);
}

void ZMatrix::copy(const ZMatrix& other) {
    if (&other == this) {
        return;
    }
    m_rows = other.m_rows;
    m_cols = other.m_cols;
    m_values = other.m_values;
}

void ZMatrix::serializeStore(ZArchive& node) const {
    ZSerializable::serializeStore(node);
    node.storeInt("rows", m_rows);
    node.storeInt("cols", m_cols);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            node.storeDouble(EntryKey(r, c), at(r, c), -1);
        }
    }
}

void ZMatrix::serializeRestore(ZArchive& node) {
    ZSerializable::serializeRestore(node);
    const int rows = node.readInt("rows", 0), cols = node.readInt("cols", 0);
    const std::int64_t entries = std::int64_t{rows} * cols;
    if (rows < 0 || cols < 0 || entries > static_cast<std::int64_t>(node.getKeys().size())) {
        resize(0, 0);
        return;
    }
    resize(rows, cols);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            at(r, c) = node.readDouble(EntryKey(r, c), 0.0);
        }
    }
}

ZTransformationMatrix::ZTransformationMatrix() : ZMatrix(4, 4) {
    for (int i = 0; i < 4; ++i) {
        at(i, i) = 1.0;
    }
}

/*
 * Sizes, copies and serializes a matrix of doubles. Storing writes the dimensions and one key per
 * entry, named by EntryKey; restoring parses those names back, so the entries' order does not
 * matter and an entry without a key stays 0.
 */
#include "platform/vurav/ZMatrix.h"

#include "platform/vurav/ZArchive.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

std::string EntryKey(int row, int col) {
    std::string key = "m";
    key.append(std::to_string(row)).append("_").append(std::to_string(col));
    return key;
}

// The row and column of a key written exactly as EntryKey writes it, inside rows x cols.
std::optional<std::pair<int, int>> ParseEntryKey(std::string_view name, int rows, int cols) {
    // The shortest entry key is "m0_0".
    if (name.size() < 4 || name[0] != 'm') {
        return std::nullopt;
    }
    const char* last = name.data() + name.size();
    int row = -1, col = -1;
    const auto [rowEnd, rowError] = std::from_chars(name.data() + 1, last, row);
    if (rowError != std::errc() || rowEnd == last || *rowEnd != '_') {
        return std::nullopt;
    }
    const auto [colEnd, colError] = std::from_chars(rowEnd + 1, last, col);
    // Comparing with EntryKey refuses other spellings of the same numbers: "m01_2" parses as 1 and
    // 2 but is written "m1_2".
    if (colError != std::errc() || colEnd != last || row < 0 || row >= rows || col < 0 || col >= cols ||
        name != EntryKey(row, col)) {
        return std::nullopt;
    }
    return std::pair{row, col};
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
    node.reserveKeys(2 + m_values.size());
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
    // The product needs 64 bits, as 65536 x 65536 overflows an int. The check against the key
    // count comes before resize(), so that a node with few keys cannot ask for a huge matrix.
    const std::int64_t entries = std::int64_t{rows} * cols;
    if (rows < 0 || cols < 0 || entries > static_cast<std::int64_t>(node.getKeys().size())) {
        resize(0, 0);
        return;
    }
    resize(rows, cols);
    // One pass over the keys rather than a lookup per entry, so that a large node restores in linear time.
    for (const ZArchiveKey& key : node.getKeys()) {
        const double* value = key.doubleValue();
        // Only double keys count as entries, so "rows" and "cols" drop out here.
        if (value == nullptr) {
            continue;
        }
        if (const std::optional<std::pair<int, int>> entry = ParseEntryKey(key.name(), rows, cols)) {
            at(entry->first, entry->second) = *value;
        }
    }
}

ZTransformationMatrix::ZTransformationMatrix() : ZMatrix(4, 4) {
    // The base constructor has zeroed the values, so the diagonal is enough.
    for (int i = 0; i < 4; ++i) {
        at(i, i) = 1.0;
    }
}

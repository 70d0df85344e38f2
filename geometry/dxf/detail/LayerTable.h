// The layers of a DXF file, for the colour of entities that name them.
//
// The first LAYER table fixes the table's size with its count group (70); a later LAYER table of
// the same file reuses it, may lower the count but never raise it beyond that size, and writes its
// entries from the first on. Entries beyond the count are ignored. The count comes from the file,
// so nothing is allocated for it: entries are stored as they arrive, and those the count declares
// but the file never gives stay empty (no name, colour -1).
#pragma once

#include "geometry/dxf/detail/CLayer.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace Geometry::DXF::detail {

class LayerTable {
public:
    static constexpr int kDefaultColour = 7; // white, when no entry names the layer

    // The count group (70) of a LAYER table's header; it holds for later tables without one.
    void setCount(int count) { m_declared = count; }
    // The entries of a LAYER table follow.
    void beginTable();
    // Code 0 "LAYER": moves to the next entry; false (and no current entry) once the count is
    // reached.
    void nextEntry();
    // Code 2 and 62 of the current entry; nothing without one.
    void setName(std::string_view name);
    void setColour(int colour);

    // The colour of the first entry named so, byte for byte; kDefaultColour when none is.
    int colourOf(std::string_view layer) const;

private:
    int m_declared = 0;            // the latest count group
    bool m_exists = false;         // a LAYER table was read
    std::size_t m_size = 0;        // fixed by the first table's count
    std::size_t m_count = 0;       // count of the latest table, at most m_size
    std::vector<CLayer> m_entries; // the first entries, as far as they arrived
    std::size_t m_current = 0;     // 1-based; 0 before the first entry and after the last
    std::size_t m_next = 0;        // entries the current table has started
};

} // namespace Geometry::DXF::detail

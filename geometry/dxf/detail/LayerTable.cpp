/*
 * Keeps layer names and colours in order of arrival behind a 1-based cursor: beginTable() rewinds
 * it, nextEntry() moves it on, and the setters write where it stands.
 */
#include "geometry/dxf/detail/LayerTable.h"

#include <algorithm>

namespace Geometry::DXF::detail {

void LayerTable::beginTable() {
    const std::size_t declared = m_declared > 0 ? static_cast<std::size_t>(m_declared) : 0;
    if (!m_exists) {
        m_exists = true;
        m_size = declared;
    }
    // After a first count of 5, a later count of 3 gives 3 and a later 9 gives 5.
    m_count = std::min(declared, m_size);
    m_current = 0;
    m_next = 0;
}

void LayerTable::nextEntry() {
    if (m_next >= m_count) {
        m_current = 0;
        return;
    }
    ++m_next;
    m_current = m_next;
    // A later table finds its entries already stored and overwrites them in place, so an entry
    // without a group 2 or 62 keeps the earlier name or colour.
    if (m_entries.size() < m_current) {
        m_entries.resize(m_current);
    }
}

void LayerTable::setName(std::string_view name) {
    if (m_current != 0) {
        m_entries[m_current - 1].name = name;
    }
}

void LayerTable::setColour(int colour) {
    if (m_current != 0) {
        m_entries[m_current - 1].colour = colour;
    }
}

int LayerTable::colourOf(std::string_view layer) const {
    const std::size_t stored = std::min(m_count, m_entries.size());
    for (std::size_t i = 0; i < stored; ++i) {
        if (m_entries[i].name == layer) {
            return m_entries[i].colour;
        }
    }
    // Declared entries the file never gave are empty: they match an empty layer name.
    if (stored < m_count && layer.empty()) {
        return -1;
    }
    return kDefaultColour;
}

} // namespace Geometry::DXF::detail

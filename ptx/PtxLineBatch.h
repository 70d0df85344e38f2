// Consecutive point lines of one scan, copied out of the line reader: their text, the source
// position after each (for progress), and, once converted, what each line became.
#pragma once

#include "PtxPointLine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tvx {

class PtxLineBatch {
public:
    // Empties the batch, keeping its memory for the next lines.
    void Clear();

    // lineNumber is the line's 1-based number in the source; the lines of a batch are consecutive.
    void Add(std::string_view line, std::int64_t lineNumber, std::int64_t positionAfter);
    // Converts every line (on whichever thread runs it).
    void Convert(const PtxPointLineConverter& converter);

    std::size_t Lines() const { return m_ends.size(); }
    std::size_t TextBytes() const { return m_text.size(); }
    std::size_t TextCapacity() const { return m_text.capacity(); }
    std::int64_t LineNumber(std::size_t i) const { return m_firstLineNumber + static_cast<std::int64_t>(i); }
    std::int64_t PositionAfter(std::size_t i) const { return m_positionsAfter[i]; }
    const PtxPointLine& Converted(std::size_t i) const { return m_converted[i]; }

private:
    std::string_view Line(std::size_t i) const;

    std::int64_t m_firstLineNumber = 0;
    std::vector<char> m_text;        // the lines one after the other
    std::vector<std::size_t> m_ends; // end of each line in m_text
    std::vector<std::int64_t> m_positionsAfter;
    std::vector<PtxPointLine> m_converted;
};

} // namespace tvx

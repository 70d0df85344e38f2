// Consecutive point lines of one scan, copied out of the line reader as one text, and, once
// converted, what each line became and the source position after it (for progress).
#pragma once

#include "ptx/PtxPointLine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tvx {

class PtxLineBatch {
public:
    // A copy of `lines` whole lines as PtxLineReader::ReadLines hands them out; the first is line
    // firstLineNumber (1-based) of the source and starts at startPosition. Reuses the memory.
    void Assign(std::string_view text, std::size_t lines, std::int64_t firstLineNumber,
                std::int64_t startPosition);
    // Splits the text into its lines and converts each (on whichever thread runs it).
    void Convert(const PtxPointLineConverter& converter);

    std::size_t Lines() const { return m_lines; }
    std::size_t TextBytes() const { return m_text.size(); }
    std::size_t TextCapacity() const { return m_text.capacity(); }
    std::int64_t LineNumber(std::size_t i) const { return m_firstLineNumber + static_cast<std::int64_t>(i); }
    // After Convert.
    std::int64_t PositionAfter(std::size_t i) const { return m_positionsAfter[i]; }
    const PtxPointLine& Converted(std::size_t i) const { return m_converted[i]; }

private:
    std::vector<char> m_text;
    std::size_t m_lines = 0;
    std::int64_t m_firstLineNumber = 0;
    std::int64_t m_startPosition = 0;
    std::vector<std::int64_t> m_positionsAfter;
    std::vector<PtxPointLine> m_converted;
};

} // namespace tvx

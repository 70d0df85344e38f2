/*
 * Keeps its own copy of a run of lines, so that Convert can work on it after the reader's buffer
 * has moved on. Assign comes first; until Convert has run, the results are still those of the
 * previous batch.
 */
#include "ptx/PtxLineBatch.h"

#include <cstring>

namespace tvx {

void PtxLineBatch::Assign(std::string_view text, std::size_t lines, std::int64_t firstLineNumber,
                          std::int64_t startPosition) {
    m_text.assign(text.begin(), text.end());
    m_lines = lines;
    m_firstLineNumber = firstLineNumber;
    m_startPosition = startPosition;
}

void PtxLineBatch::Convert(const PtxPointLineConverter& converter) {
    m_positionsAfter.resize(m_lines);
    m_converted.resize(m_lines);
    const char* const begin = m_text.data();
    const char* const end = begin + m_text.size();
    const char* p = begin;
    for (std::size_t i = 0; i < m_lines; ++i) {
        // Every line but the last of the source ends with '\n'.
        const auto* newline =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* const lineEnd = newline != nullptr ? newline : end;
        m_converted[i] = converter.Convert({p, static_cast<std::size_t>(lineEnd - p)});
        p = newline != nullptr ? newline + 1 : end;
        // Counts the newline too: with start position 100, the text "ab\ncd\n" gives 103 and 106.
        m_positionsAfter[i] = m_startPosition + (p - begin);
    }
}

} // namespace tvx

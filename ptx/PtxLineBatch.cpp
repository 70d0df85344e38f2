#include "PtxLineBatch.h"

namespace tvx {

void PtxLineBatch::Clear() {
    m_text.clear();
    m_ends.clear();
    m_positionsAfter.clear();
    m_converted.clear();
}

void PtxLineBatch::Add(std::string_view line, std::int64_t lineNumber, std::int64_t positionAfter) {
    if (m_ends.empty()) {
        m_firstLineNumber = lineNumber;
    }
    m_text.insert(m_text.end(), line.begin(), line.end());
    m_ends.push_back(m_text.size());
    m_positionsAfter.push_back(positionAfter);
}

void PtxLineBatch::Convert(const PtxPointLineConverter& converter) {
    m_converted.resize(m_ends.size());
    for (std::size_t i = 0; i < m_ends.size(); ++i) {
        m_converted[i] = converter.Convert(Line(i));
    }
}

std::string_view PtxLineBatch::Line(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
    return {m_text.data() + begin, m_ends[i] - begin};
}

} // namespace tvx

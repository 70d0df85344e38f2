/*
 * Cuts a byte stream into lines, however the bytes are divided among calls. Append handles one
 * LF-ended piece at a time, keeps an unfinished end in m_pending and queues complete lines for
 * PopLine, oldest first. While m_dropping is set, input is discarded up to the next LF, even
 * across calls.
 */
#include "projector_apps/feskar/operator/ReplyLineBuffer.h"

namespace tvx::feskar {

void ReplyLineBuffer::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, lf == std::string_view::npos ? bytes.size() : lf + 1);
        bytes.remove_prefix(piece.size());
        if (m_dropping) {
            m_dropping = lf == std::string_view::npos;
            continue;
        }
        // The extra byte is for the LF: 65536 bytes of text and their LF still fit.
        if (m_pending.size() + piece.size() > kMaxLine + 1) {
            m_pending.clear();
            m_dropping = lf == std::string_view::npos;
            continue;
        }
        m_pending += piece;
        if (lf != std::string_view::npos) {
            m_lines.push_back(std::move(m_pending));
            // A moved-from string has no specified content, so it is emptied before the next line.
            m_pending.clear();
        }
    }
}

std::optional<std::string> ReplyLineBuffer::PopLine() {
    if (m_lines.empty()) {
        return std::nullopt;
    }
    std::string line = std::move(m_lines.front());
    m_lines.pop_front();
    return line;
}

} // namespace tvx::feskar

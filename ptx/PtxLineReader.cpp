/*
 * Hands out lines as views into one buffer, which ReadLine searches for a newline and Refill tops
 * up when none is left. Refilling may move or reallocate the bytes, which ends the life of earlier
 * views. A failure is kept in m_error and stops all later calls.
 */
#include "ptx/PtxLineReader.h"

#include "platform/mfc/CException.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tvx {
namespace {

constexpr std::size_t kReadBytes = std::size_t{1} << 20;

} // namespace

// One byte above the limit leaves room for the newline of the longest line.
PtxLineReader::PtxLineReader(CFile& source, std::size_t maxLineBytes)
    : m_source(source), m_maxLineBytes(maxLineBytes), m_buffer(std::min(kReadBytes, maxLineBytes + 1)),
      m_length(static_cast<std::int64_t>(source.GetLength())) {}

bool PtxLineReader::ReadLine(std::string_view& line) {
    std::size_t searched = m_begin;
    for (;;) {
        if (Failed()) {
            return false;
        }
        const char* data = m_buffer.data();
        const void* newline = std::memchr(data + searched, '\n', m_end - searched);
        if (newline != nullptr || (m_sourceEnded && m_begin != m_end)) {
            const std::size_t stop = newline != nullptr
                                         ? static_cast<std::size_t>(static_cast<const char*>(newline) - data)
                                         : m_end;
            line = std::string_view(data + m_begin, stop - m_begin);
            // A last line without a newline stops at m_end, and the minimum keeps m_begin from
            // passing it: "a\nb" gives the positions 2 and 3.
            const std::size_t next = std::min(stop + 1, m_end);
            m_position += static_cast<std::int64_t>(next - m_begin);
            m_begin = next;
            ++m_lineNumber;
            return true;
        }
        if (m_sourceEnded) {
            return false;
        }
        searched = m_end - m_begin; // where the search goes on once the bytes have moved
        if (!Refill()) {
            return false;
        }
    }
}

bool PtxLineReader::Refill() {
    const std::size_t unread = m_end - m_begin;
    if (m_begin != 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, unread);
        m_begin = 0;
        m_end = unread;
    }
    if (m_end == m_buffer.size()) {
        // ReadLine has found no newline in these bytes. With a limit of 4 the buffer grows to 5:
        // "abcd\n" passes, "abcde" fails.
        if (unread > m_maxLineBytes) {
            m_error = "line " + std::to_string(m_lineNumber + 1) + ": longer than " +
                      std::to_string(m_maxLineBytes) + " bytes";
            return false;
        }
        // A full buffer must grow, since a read into no room would return 0 and look like the end
        // of the source.
        m_buffer.resize(std::min(m_buffer.size() * 2, m_maxLineBytes + 1));
    }
    const std::size_t room = std::min<std::size_t>(m_buffer.size() - m_end, std::numeric_limits<UINT>::max());
    try {
        const UINT n = m_source.Read(m_buffer.data() + m_end, static_cast<UINT>(room));
        m_end += n;
        m_sourceEnded = n == 0;
    } catch (const CFileException& error) {
        m_error = "read error after line " + std::to_string(m_lineNumber) + ": " + error.GetErrorMessage();
        return false;
    }
    return true;
}

} // namespace tvx

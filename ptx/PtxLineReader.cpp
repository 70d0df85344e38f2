#include "ptx/PtxLineReader.h"

#include "platform/mfc/CException.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tvx {
namespace {

constexpr std::size_t kReadBytes = std::size_t{1} << 20;

} // namespace

// The buffer starts no larger than the file (it grows for longer lines), so that a small file costs
// little.
PtxLineReader::PtxLineReader(CFile& source, std::size_t maxLineBytes)
    : m_source(source), m_maxLineBytes(maxLineBytes),
      m_length(static_cast<std::int64_t>(source.GetLength())) {
    constexpr std::size_t kSmallestBuffer = 64;
    const std::size_t fileBytes = static_cast<std::size_t>(std::max<std::int64_t>(m_length, 0)) + 1;
    m_buffer.resize(std::min({kReadBytes, maxLineBytes + 1, std::max(fileBytes, kSmallestBuffer)}));
}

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

bool PtxLineReader::ReadLines(std::size_t maxLines, std::size_t maxBytes, std::string_view& text,
                              std::size_t& lines) {
    std::string_view first;
    if (!ReadLine(first)) {
        return false;
    }
    // The lines that follow are counted by their newlines, a block at a time, up to the wanted
    // count or the byte limit; the text ends after the last newline counted.
    const char* const data = m_buffer.data();
    const char* const begin = first.data();
    const char* const rest = data + m_begin;
    const char* const stop =
        std::max(rest, begin + std::min(maxBytes, static_cast<std::size_t>(data + m_end - begin)));
    const std::size_t wanted = maxLines > 1 ? maxLines - 1 : 0;
    std::size_t found = 0;
    const char* p = rest;
    constexpr std::ptrdiff_t kBlock = 64;
    while (found < wanted && stop - p >= kBlock) {
        std::size_t newlines = 0;
        for (std::ptrdiff_t i = 0; i < kBlock; ++i) {
            newlines += p[i] == '\n';
        }
        if (found + newlines > wanted) {
            break;
        }
        found += newlines;
        p += kBlock;
    }
    for (; found < wanted && p < stop; ++p) {
        found += *p == '\n';
    }
    const char* const end =
        found == 0 ? rest
                   : static_cast<const char*>(::memrchr(rest, '\n', static_cast<std::size_t>(p - rest))) + 1;
    m_position += end - rest;
    m_begin += static_cast<std::size_t>(end - rest);
    m_lineNumber += static_cast<std::int64_t>(found);
    lines = 1 + found;
    text = std::string_view(begin, static_cast<std::size_t>(end - begin));
    return true;
}

bool PtxLineReader::Refill() {
    const std::size_t unread = m_end - m_begin;
    if (m_begin != 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, unread);
        m_begin = 0;
        m_end = unread;
    }
    if (m_end == m_buffer.size()) {
        if (unread > m_maxLineBytes) {
            m_error = "line " + std::to_string(m_lineNumber + 1) + ": longer than " +
                      std::to_string(m_maxLineBytes) + " bytes";
            return false;
        }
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

// The lines of a PTX source, read through a large buffer: one read call per megabyte, lines handed
// out in place. A line ends at '\n' (which is not part of it) or at the end of the source; a
// trailing '\r' stays in the line, where the line scanner takes it as white space.
#pragma once

#include "platform/mfc/CFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvx {

class PtxLineReader {
public:
    // A line longer than this is not text of a point cloud: reading fails there rather than
    // holding an unbounded amount of memory.
    static constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

    // Reads from the current position of an open source (a file or a CMemFile).
    explicit PtxLineReader(CFile& source, std::size_t maxLineBytes = kMaxLineBytes);

    // The next line, valid until the next call. False at the end of the source and, for good, once
    // reading has failed (see Failed).
    [[nodiscard]] bool ReadLine(std::string_view& line);

    // A read error of the source or a line longer than the limit; Error() says which and where.
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }

    // Bytes of the source taken by the lines returned so far, and the source's length when reading
    // started (for progress).
    std::int64_t Position() const { return m_position; }
    std::int64_t Length() const { return m_length; }
    // 1-based number of the last line returned.
    std::int64_t LineNumber() const { return m_lineNumber; }

private:
    // Moves the unread bytes to the front and reads more behind them; false on failure.
    bool Refill();

    CFile& m_source;
    std::size_t m_maxLineBytes;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0; // unread bytes are [m_begin, m_end)
    std::size_t m_end = 0;
    bool m_sourceEnded = false;
    std::int64_t m_length = 0;
    std::int64_t m_position = 0;
    std::int64_t m_lineNumber = 0;
    std::string m_error;
};

} // namespace tvx

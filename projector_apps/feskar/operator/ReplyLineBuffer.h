// The receive buffer of one Operator connection: bytes in, complete lines out, each line exactly
// once and with its line end (LF, and a CR before it as part of the text). A line that grows past
// kMaxLine bytes without its LF is dropped up to that LF, so a peer cannot make it grow without end.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tvx::feskar {

class ReplyLineBuffer {
public:
    static constexpr std::size_t kMaxLine = 64 * 1024;

    void Append(std::string_view bytes);
    // The oldest complete line not yet taken.
    std::optional<std::string> PopLine();
    // Bytes of the line still waiting for its LF.
    std::size_t PendingBytes() const { return m_pending.size(); }

private:
    std::string m_pending;
    std::deque<std::string> m_lines;
    bool m_dropping = false;
};

} // namespace tvx::feskar

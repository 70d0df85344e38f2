/*
 * Reads lines by fetching blocks of up to 4096 bytes and keeping what follows a line end in
 * m_pending. After such a read the file's own position is ahead of the caller's by the size of
 * m_pending, so Read hands out those bytes first and a relative Seek subtracts them.
 */
#include "platform/mfc/CStdioFile.h"

#include <algorithm>
#include <cstring>

BOOL CStdioFile::Open(const char* path, UINT flags, CFileException* error) {
    m_pending.clear();
    m_text = (flags & typeBinary) == 0;
    return CFile::Open(path, flags & ~static_cast<UINT>(typeText), error);
}

BOOL CStdioFile::ReadString(CString& line) {
    std::string text;
    bool found = false;
    while (true) {
        const std::size_t newline = m_pending.find('\n');
        if (newline != std::string::npos) {
            text += m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            found = true;
            break;
        }
        text += m_pending;
        m_pending.clear();
        char chunk[4096];
        const UINT n = CFile::Read(chunk, sizeof chunk);
        if (n == 0) {
            break;
        }
        m_pending.assign(chunk, n);
    }
    // A last line without a line end still counts: a final "ab" is returned, and only the next
    // call gives FALSE.
    if (!found && text.empty()) {
        return FALSE;
    }
    // Done on the joined text, so a "\r\n" split between two blocks is stripped too.
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    line = CString(std::move(text));
    return TRUE;
}

void CStdioFile::WriteString(LPCTSTR text) {
    std::string out;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        if (*p == '\n' && m_text) {
            out += '\r';
        }
        out += *p;
    }
    CFile::Write(out.data(), static_cast<UINT>(out.size()));
}

UINT CStdioFile::Read(void* buffer, UINT count) {
    const auto fromPending = static_cast<UINT>(std::min<std::size_t>(count, m_pending.size()));
    std::memcpy(buffer, m_pending.data(), fromPending);
    m_pending.erase(0, fromPending);
    return fromPending + CFile::Read(static_cast<char*>(buffer) + fromPending, count - fromPending);
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
    if (from == current) {
        // With 100 bytes fetched and 30 pending the caller stands at 70, so an offset of 5 becomes
        // -25 and leads to 75.
        offset -= static_cast<LONGLONG>(m_pending.size());
    }
    m_pending.clear();
    return CFile::Seek(offset, from);
}

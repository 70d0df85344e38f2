// Lines of a text file. Loading takes UTF-8 (a byte-order mark is dropped), else Windows-1252
// bytes, with LF or CRLF line ends; saving writes UTF-8 with LF.
#pragma once

#include "platform/mfc/CString.h"

#include <cstddef>
#include <string_view>
#include <vector>

class TextFileContainer {
public:
    void AddLine(const CString& line) { m_lines.push_back(line); }
    std::size_t GetNumLines() const { return m_lines.size(); }
    const CString& GetLine(std::size_t i) const { return m_lines.at(i); }
    void Clear() { m_lines.clear(); }

    void LoadFromBytes(std::string_view bytes);
    // Replaces the lines by the file's; false (and no lines) when it cannot be read.
    bool LoadFromFile(const CString& path);
    // True when the file was written whole.
    bool SaveToFile(const CString& path) const;

private:
    std::vector<CString> m_lines;
};

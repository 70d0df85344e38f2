/*
 * Splits the bytes of a text file into lines held as UTF-8 and writes them back. LoadFromFile
 * reads the whole file and leaves decoding and splitting to LoadFromBytes.
 */
#include "platform/rudave/TextFileContainer.h"

#include "platform/win32/DrivePath.h"
#include "platform/win32/TextConversion.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Bytes count as UTF-8 when decoding and encoding them again gives the same bytes; any change made
// on the way means they are taken as Windows-1252.
bool isUtf8(std::string_view bytes) {
    return tvx::Utf16ToUtf8(tvx::Utf8ToUtf16(bytes)) == bytes;
}

} // namespace

void TextFileContainer::LoadFromBytes(std::string_view bytes) {
    m_lines.clear();
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    const std::string text = isUtf8(bytes) ? std::string(bytes) : tvx::Cp1252ToUtf8(bytes);
    std::size_t start = 0;
    // "a\r\n\nb" gives "a", "" and "b". A line end at the very end of the text adds no empty line,
    // since start then equals the size.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        end = end == std::string::npos ? text.size() : end;
        // The first test keeps an empty line from looking at the character before its own start.
        if (end > start && text[end - 1] == '\r') {
            --end;
        }
        m_lines.emplace_back(text.substr(start, end - start));
        start = next;
    }
}

bool TextFileContainer::LoadFromFile(const CString& path) {
    m_lines.clear();
    std::ifstream in(tvx::MapToLocalPath(path.str()), std::ios::binary);
    if (!in) {
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return false;
    }
    LoadFromBytes(bytes);
    return true;
}

bool TextFileContainer::SaveToFile(const CString& path) const {
    std::ofstream out(tvx::MapToLocalPath(path.str()), std::ios::binary | std::ios::trunc);
    for (const CString& line : m_lines) {
        out << line.str() << '\n';
    }
    out.flush();
    return static_cast<bool>(out);
}

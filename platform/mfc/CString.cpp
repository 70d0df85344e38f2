/*
 * Implements searching, slicing, formatting and resource loading over m_text. The slices and
 * forward searches pass their indices and counts through clampedIndex, so a negative one becomes 0
 * and one too large becomes the size, and substr does not throw. Search results pass through
 * position, which turns npos into -1.
 */
#include "platform/mfc/CString.h"

#include "platform/win32/PrintfFormat.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"

#include <algorithm>

namespace {

std::size_t clampedIndex(int index, std::size_t size) {
    return index <= 0 ? 0 : std::min(static_cast<std::size_t>(index), size);
}

int position(std::size_t found) {
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

} // namespace

void CString::formatInto(bool append, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The text is complete before m_text changes, so an argument may point into this string's own
    // characters.
    std::string text = tvx::FormatPrintfV(format, args);
    va_end(args);
    m_text = append ? m_text + text : std::move(text);
}

void CString::FormatV(const char* format, va_list args) {
    m_text = tvx::FormatPrintfV(format, args);
}

BOOL CString::LoadString(UINT id) {
    const WCHAR* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself in text. That
    // string need not end in a NUL, so the returned length bounds it.
    const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) {
        return FALSE;
    }
    m_text = tvx::Utf16ToUtf8(std::u16string_view(text, static_cast<std::size_t>(length)));
    return TRUE;
}

int CString::Find(char c, int start) const {
    return position(m_text.find(c, clampedIndex(start, m_text.size())));
}

int CString::Find(const char* text, int start) const {
    return position(m_text.find(text != nullptr ? text : "", clampedIndex(start, m_text.size())));
}

int CString::ReverseFind(char c) const {
    return position(m_text.rfind(c));
}

CString CString::Left(int count) const {
    return CString(m_text.substr(0, clampedIndex(count, m_text.size())));
}

CString CString::Mid(int first) const {
    return CString(m_text.substr(clampedIndex(first, m_text.size())));
}

CString CString::Mid(int first, int count) const {
    const std::size_t begin = clampedIndex(first, m_text.size());
    // For "abcdef", Mid(4, 10) begins at 4 and has its count cut to 2, giving "ef".
    return CString(m_text.substr(begin, clampedIndex(count, m_text.size() - begin)));
}

CString CString::Right(int count) const {
    const std::size_t n = clampedIndex(count, m_text.size());
    return CString(m_text.substr(m_text.size() - n));
}

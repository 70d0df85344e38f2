// The framework's string: UTF-8 text (the framework's character type TCHAR is char here).
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

using TCHAR = char;
using LPCTSTR = const char*;
using LPTSTR = char*;
#define _T(x) x

class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text != nullptr ? text : "") {}
    CString(std::string text) : m_text(std::move(text)) {}
    CString(std::string_view text) : m_text(text) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }

    const char* GetString() const { return m_text.c_str(); }
    operator const char*() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }

    CString& operator+=(std::string_view text) {
        m_text += text;
        return *this;
    }
    friend CString operator+(CString a, std::string_view b) { return a += b; }

    CString& operator+=(char c) {
        m_text += c;
        return *this;
    }

    // printf-style formatting with the platform's forms (%I64d, %S, ...; see PrintfFormat.h). The
    // arguments must be plain values: a CString goes in as GetString(), which the check below
    // enforces where a compiler would otherwise pass the object through "..." silently.
    template <class... Args> void Format(const char* format, Args... args) {
        static_assert((std::is_trivially_copyable_v<Args> && ...), "pass a CString as GetString()");
        formatInto(false, format, args...);
    }
    template <class... Args> void AppendFormat(const char* format, Args... args) {
        static_assert((std::is_trivially_copyable_v<Args> && ...), "pass a CString as GetString()");
        formatInto(true, format, args...);
    }
    void FormatV(const char* format, va_list args);
    // A string of the program's string table; FALSE (and the string unchanged) when there is none.
    BOOL LoadString(UINT id);

    // The characters to write in place: at least `minLength` of them, the text kept in front.
    // ReleaseBuffer then sets the length (-1: up to the first NUL).
    char* GetBuffer(int minLength) {
        if (minLength > GetLength()) {
            m_text.resize(static_cast<std::size_t>(minLength));
        }
        return m_text.data();
    }
    void ReleaseBuffer(int newLength = -1) {
        m_text.resize(newLength < 0 ? std::char_traits<char>::length(m_text.c_str())
                                    : static_cast<std::size_t>(newLength));
    }

    char GetAt(int index) const { return m_text.at(static_cast<std::size_t>(index)); }
    // Positions are byte offsets; -1 when not found.
    int Find(char c, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char c) const;
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char* b) { return a.m_text == b; }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

private:
    void formatInto(bool append, const char* format, ...);

    std::string m_text;
};

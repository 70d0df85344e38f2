// BSTR: UTF-16 text with its byte length stored before the first character and a terminating zero;
// a null BSTR is the empty text. `_bstr_t` owns one and converts from and to UTF-8 (the narrow text
// of this platform).
#pragma once

#include "platform/win32/WinTypes.h"

#include <memory>
#include <string>
#include <string_view>

using BSTR = WCHAR*;

BSTR SysAllocString(const WCHAR* text);
BSTR SysAllocStringLen(const WCHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

class _bstr_t {
public:
    _bstr_t() = default;
    _bstr_t(const char* utf8);
    _bstr_t(const WCHAR* text);
    _bstr_t(std::u16string_view text);
    // Takes a BSTR without copying it (copy false: the _bstr_t frees it).
    _bstr_t(BSTR text, bool copy);

    // The BSTR, owned by this object (null when empty).
    BSTR GetBSTR() const { return m_text ? m_text.get() : nullptr; }
    operator const WCHAR*() const { return GetBSTR(); }
    // Gives up the BSTR to the caller.
    BSTR Detach();
    UINT length() const { return SysStringLen(GetBSTR()); }
    std::string Utf8() const;

private:
    struct Free {
        void operator()(WCHAR* text) const { SysFreeString(text); }
    };
    std::shared_ptr<WCHAR> m_text;
};

/*
 * Allocates, measures and frees length-prefixed UTF-16 texts, and builds the owning _bstr_t on
 * them. A BSTR points at its characters, not at the start of its block, so it must be freed
 * through SysFreeString, which steps back to the prefix.
 */
#include "platform/com/Bstr.h"

#include "platform/win32/TextConversion.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

std::uint32_t* header(BSTR text) {
    return reinterpret_cast<std::uint32_t*>(text) - 1;
}

} // namespace

BSTR SysAllocStringLen(const WCHAR* text, UINT length) {
    // Keeps the byte length, twice the character count, within the 32-bit prefix.
    if (length > std::numeric_limits<std::uint32_t>::max() / 2 - 8) {
        return nullptr;
    }
    // Three characters take 4 + (3 + 1) * 2 = 12 bytes, and the prefix then says 6, without the
    // terminator.
    void* block = std::malloc(sizeof(std::uint32_t) + (static_cast<std::size_t>(length) + 1) * sizeof(WCHAR));
    if (block == nullptr) {
        return nullptr;
    }
    auto* size = static_cast<std::uint32_t*>(block);
    *size = length * static_cast<std::uint32_t>(sizeof(WCHAR));
    auto* chars = reinterpret_cast<WCHAR*>(size + 1);
    if (text != nullptr && length > 0) {
        std::memcpy(chars, text, length * sizeof(WCHAR));
    } else if (length > 0) {
        std::memset(chars, 0, length * sizeof(WCHAR));
    }
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const WCHAR* text) {
    if (text == nullptr) {
        return nullptr;
    }
    // An empty text still gets a block of its own; only a null one gives a null BSTR.
    UINT length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
    if (text != nullptr) {
        std::free(header(text));
    }
}

UINT SysStringLen(BSTR text) {
    return text == nullptr ? 0 : *header(text) / sizeof(WCHAR);
}

// The converted string is a temporary that lives until the delegated constructor has copied it.
_bstr_t::_bstr_t(const char* utf8)
    : _bstr_t(std::u16string_view(tvx::Utf8ToUtf16(utf8 != nullptr ? utf8 : ""))) {}

_bstr_t::_bstr_t(const WCHAR* text) : m_text(SysAllocString(text), Free()) {}

_bstr_t::_bstr_t(std::u16string_view text)
    : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())), Free()) {}

_bstr_t::_bstr_t(BSTR text, bool copy)
    : m_text(copy ? SysAllocStringLen(text, SysStringLen(text)) : text, Free()) {}

// Copies of a _bstr_t share one text through the shared_ptr, which cannot give up ownership. The
// caller therefore gets a fresh copy, to be freed with SysFreeString.
BSTR _bstr_t::Detach() {
    BSTR copy = SysAllocStringLen(GetBSTR(), length());
    m_text.reset();
    return copy;
}

std::string _bstr_t::Utf8() const {
    return tvx::Utf16ToUtf8(std::u16string_view(GetBSTR() != nullptr ? GetBSTR() : u"", length()));
}

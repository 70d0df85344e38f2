// A bounded little-endian reader over bytes from outside (resources, templates). Every read checks
// what remains; after the first failed read the cursor stays failed and reads give zeros.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <span>
#include <string>

namespace tvx::detail {

class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::byte> bytes, std::size_t offset = 0)
        : m_bytes(bytes), m_offset(offset), m_ok(offset <= bytes.size()) {}

    explicit operator bool() const { return m_ok; }
    std::size_t offset() const { return m_offset; }
    std::size_t remaining() const { return m_ok ? m_bytes.size() - m_offset : 0; }

    BYTE u8() { return static_cast<BYTE>(take(1)); }
    WORD u16() { return static_cast<WORD>(take(2)); }
    DWORD u32() { return static_cast<DWORD>(take(4)); }
    SHORT s16() { return static_cast<SHORT>(u16()); }

    void skip(std::size_t count) {
        if (!m_ok || count > remaining()) {
            m_ok = false;
            return;
        }
        m_offset += count;
    }

    // The next count bytes (empty, and the cursor failed, when fewer remain).
    std::span<const std::byte> bytes(std::size_t count) {
        if (!m_ok || count > remaining()) {
            m_ok = false;
            return {};
        }
        const std::span<const std::byte> taken = m_bytes.subspan(m_offset, count);
        m_offset += count;
        return taken;
    }

    // Moves to the next multiple of `alignment` counted from the start of the bytes.
    void align(std::size_t alignment) {
        const std::size_t misalignment = m_offset % alignment;
        if (misalignment != 0) {
            skip(alignment - misalignment);
        }
    }

    // A zero-terminated UTF-16 string; the terminator must be present.
    std::u16string wideString() {
        std::u16string text;
        while (m_ok) {
            const WORD c = u16();
            if (!m_ok || c == 0) {
                break;
            }
            text += static_cast<char16_t>(c);
        }
        return text;
    }

private:
    DWORD take(std::size_t size) {
        if (!m_ok || size > remaining()) {
            m_ok = false;
            return 0;
        }
        DWORD value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            value |= static_cast<DWORD>(std::to_integer<unsigned>(m_bytes[m_offset + i])) << (8 * i);
        }
        m_offset += size;
        return value;
    }

    std::span<const std::byte> m_bytes;
    std::size_t m_offset;
    bool m_ok;
};

} // namespace tvx::detail

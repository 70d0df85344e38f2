#include "geometry/system/detail/TemplateFont.h"

#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"

#include <optional>

namespace System::detail {
namespace {

// Reads and writes little-endian words of the template; every access checks the bounds.
class TemplateCursor {
public:
    explicit TemplateCursor(std::span<std::byte> bytes) : m_bytes(bytes) {}

    std::optional<WORD> word(std::size_t offset) const {
        if (offset > m_bytes.size() || m_bytes.size() - offset < 2) {
            return std::nullopt;
        }
        return static_cast<WORD>(std::to_integer<unsigned>(m_bytes[offset]) |
                                 (std::to_integer<unsigned>(m_bytes[offset + 1]) << 8));
    }
    std::optional<DWORD> dword(std::size_t offset) const {
        const auto low = word(offset);
        const auto high = word(offset + 2);
        if (!low || !high) {
            return std::nullopt;
        }
        return static_cast<DWORD>(*low) | (static_cast<DWORD>(*high) << 16);
    }
    void setWord(std::size_t offset, WORD value) {
        m_bytes[offset] = static_cast<std::byte>(value & 0xFF);
        m_bytes[offset + 1] = static_cast<std::byte>(value >> 8);
    }
    // The offset after a zero-terminated UTF-16 string that starts at offset.
    std::optional<std::size_t> skipString(std::size_t offset) const {
        for (;; offset += 2) {
            const auto unit = word(offset);
            if (!unit) {
                return std::nullopt;
            }
            if (*unit == 0) {
                return offset + 2;
            }
        }
    }
    // The offset after a menu or class field: 0xFFFF and an ordinal word, or a string (0: empty).
    std::optional<std::size_t> skipNameOrOrdinal(std::size_t offset) const {
        const auto first = word(offset);
        if (!first) {
            return std::nullopt;
        }
        return *first == 0xFFFF ? std::optional<std::size_t>(offset + 4) : skipString(offset);
    }

private:
    std::span<std::byte> m_bytes;
};

// Where the point size lies: after the fixed part, the menu, the class and the title.
std::optional<std::size_t> pointSizeOffset(const TemplateCursor& cursor) {
    const auto signature = cursor.word(2);
    const bool extended = signature && *signature == 0xFFFF;
    const auto style = cursor.dword(extended ? 12 : 0);
    if (!style || (*style & DS_SETFONT) == 0) {
        return std::nullopt;
    }
    std::optional<std::size_t> offset = cursor.skipNameOrOrdinal(extended ? 26 : 18);
    if (offset) {
        offset = cursor.skipNameOrOrdinal(*offset);
    }
    if (offset) {
        offset = cursor.skipString(*offset);
    }
    if (!offset || !cursor.word(*offset)) {
        return std::nullopt;
    }
    return offset;
}

} // namespace

DWORD ParentFontPointSize(HWND parent) {
    const auto font =
        parent != nullptr ? reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
    LOGFONTW logFont;
    if (font != nullptr) {
        GetObjectW(font, sizeof logFont, &logFont);
    }
    LONG height = logFont.lfHeight;
    if (height != 0) {
        if (const HDC dc = GetDC(parent); dc != nullptr) {
            height = -MulDiv(height, 72, GetDeviceCaps(dc, LOGPIXELSY));
            ReleaseDC(parent, dc);
        }
    }
    // The magnitude, computed unsigned so that the most negative height has one too.
    return height < 0 ? 0u - static_cast<DWORD>(height) : static_cast<DWORD>(height);
}

BOOL PatchTemplateFont(std::span<std::byte> dialogTemplate, HWND parent) {
    TemplateCursor cursor(dialogTemplate);
    const std::optional<std::size_t> offset = pointSizeOffset(cursor);
    const WORD pointSize = static_cast<WORD>(ParentFontPointSize(parent) & 0xFFFF);
    if (!offset || pointSize == 0) {
        return FALSE;
    }
    cursor.setWord(*offset, pointSize);
    return TRUE;
}

} // namespace System::detail

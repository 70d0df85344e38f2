// Dialog templates (DLGTEMPLATE and DLGTEMPLATEEX, the bytes a resource compiler writes) read into
// plain values. Layout, all little-endian:
//   plain:    style DWORD, exStyle DWORD, item count WORD, x y cx cy SHORT (18 bytes)
//   extended: version WORD 1, signature WORD 0xFFFF, helpId DWORD, exStyle DWORD, style DWORD,
//             item count WORD, x y cx cy SHORT (26 bytes)
//   then menu, class and title, each 0 | 0xFFFF + ordinal WORD | zero-terminated UTF-16;
//   with DS_SETFONT: point size WORD (extended: + weight WORD, italic BYTE, charset BYTE), typeface;
//   each item starts on a 4-byte boundary:
//   plain:    style, exStyle DWORD, x y cx cy SHORT, id WORD
//   extended: helpId, exStyle, style DWORD, x y cx cy SHORT, id DWORD
//   then class (ordinal 0x80..0x85 names a predefined class) and title, each as above, and
//   creation data: a WORD count, then the bytes (plain: the count includes the WORD itself).
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tvx {

// A name or an ordinal, as templates and resources give them.
struct NameOrOrdinal {
    std::u16string name;
    WORD ordinal = 0;
    bool isOrdinal = false;
    bool empty() const { return !isOrdinal && name.empty(); }
};

struct DialogItemTemplate {
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    std::u16string className; // predefined ordinals mapped to their class names
    NameOrOrdinal title;
    std::vector<std::byte> creationData;
};

struct DialogTemplate {
    bool extended = false;
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal className;
    std::u16string title;
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::u16string typeface;
    std::vector<DialogItemTemplate> items;
};

// The template, or nothing when the bytes end early or are malformed; error then says where.
std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::byte> bytes,
                                                  std::string* error = nullptr);

// The plain form's bytes of a template made in code (the extended fields are not written); the
// predefined classes are written as their ordinals.
std::vector<std::byte> WriteDialogTemplate(const DialogTemplate& dlg);

} // namespace tvx

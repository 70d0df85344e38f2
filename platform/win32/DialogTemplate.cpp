/*
 * Turns the bytes of a dialog template into plain values and back. Parsing moves a single cursor
 * through the header and then through each item, so the order of the reads is the layout itself
 * and no read can be moved or dropped. The cursor is tested after groups of reads, not after each
 * one, and its offset goes into the error text. Writing appends to one growing buffer and produces
 * the plain form only.
 */
#include "platform/win32/DialogTemplate.h"

#include "platform/win32/detail/ByteCursor.h"

namespace tvx {
namespace {

using detail::ByteCursor;

// Two DWORDs, four SHORTs and the id WORD: 8 + 8 + 2 = 18. An extended item is larger, so the
// bound holds for both forms.
constexpr std::size_t kMinimumItemSize = 18; // a plain item without strings

// The first word decides the form: 0xFFFF announces an ordinal, 0 is an empty name, and anything
// else is already the first character. That character has been consumed, so it is put in front of
// the rest: for "OK" the O comes from first and the K from wideString.
NameOrOrdinal readNameOrOrdinal(ByteCursor& in) {
    NameOrOrdinal value;
    const WORD first = in.u16();
    if (first == 0xFFFF) {
        value.isOrdinal = true;
        value.ordinal = in.u16();
    } else if (first != 0) {
        value.name = static_cast<char16_t>(first);
        value.name += in.wideString();
    }
    return value;
}

std::u16string predefinedClass(WORD ordinal) {
    switch (ordinal) {
    case 0x80:
        return u"Button";
    case 0x81:
        return u"Edit";
    case 0x82:
        return u"Static";
    case 0x83:
        return u"ListBox";
    case 0x84:
        return u"ScrollBar";
    case 0x85:
        return u"ComboBox";
    // An empty name marks an unknown ordinal; readItem turns it into an error.
    default:
        return {};
    }
}

// The reverse of predefinedClass, found by trying each ordinal. The match is exact, so "button" in
// lower case gives 0 and is written out as a string.
WORD predefinedOrdinal(std::u16string_view name) {
    for (WORD ordinal = 0x80; ordinal <= 0x85; ++ordinal) {
        if (predefinedClass(ordinal) == name) {
            return ordinal;
        }
    }
    return 0;
}

// Little-endian fields of a template being written.
class TemplateWriter {
public:
    // The low byte goes first: 0x1234 is stored as 34 12. The wider fields and the text are built
    // from this.
    void u16(WORD value) {
        m_bytes.push_back(static_cast<std::byte>(value & 0xFF));
        m_bytes.push_back(static_cast<std::byte>(value >> 8));
    }
    void u32(DWORD value) {
        u16(static_cast<WORD>(value & 0xFFFF));
        u16(static_cast<WORD>(value >> 16));
    }
    void s16(SHORT value) { u16(static_cast<WORD>(value)); }
    void text(std::u16string_view value) {
        for (const char16_t c : value) {
            u16(c);
        }
        // The terminator is written for an empty text too, and that lone zero word is what
        // readNameOrOrdinal takes as "no name".
        u16(0);
    }
    void nameOrOrdinal(const NameOrOrdinal& value) {
        if (value.isOrdinal) {
            u16(0xFFFF);
            u16(value.ordinal);
        } else {
            text(value.name);
        }
    }
    // Padding is counted from the start of the buffer, so the template must begin at its first
    // byte. At 22 bytes two zeros are added, at 24 none.
    void align4() {
        while (m_bytes.size() % 4 != 0) {
            m_bytes.push_back(std::byte{0});
        }
    }
    std::vector<std::byte>& bytes() { return m_bytes; }

private:
    std::vector<std::byte> m_bytes;
};

// Always returns false, so that a reader can report and leave in one statement.
bool fail(std::string* error, std::size_t offset, const char* what) {
    if (error != nullptr) {
        *error = "dialog template, byte " + std::to_string(offset) + ": " + what;
    }
    return false;
}

bool readItem(ByteCursor& in, bool extended, DialogItemTemplate& item, std::string* error) {
    in.align(4);
    // The two forms store the styles in opposite order, and only the extended one has a help id.
    if (extended) {
        item.helpId = in.u32();
        item.exStyle = in.u32();
        item.style = in.u32();
    } else {
        item.style = in.u32();
        item.exStyle = in.u32();
    }
    item.x = in.s16();
    item.y = in.s16();
    item.cx = in.s16();
    item.cy = in.s16();
    item.id = extended ? in.u32() : in.u16();
    // Taken before the read, so that an error names the start of the class field and not the place
    // after it.
    const std::size_t classOffset = in.offset();
    const NameOrOrdinal cls = readNameOrOrdinal(in);
    if (cls.isOrdinal) {
        item.className = predefinedClass(cls.ordinal);
        // If the cursor has already run out, the ordinal means nothing; the check after the count
        // then reports the early end instead.
        if (in && item.className.empty()) {
            return fail(error, classOffset, "unknown predefined control class");
        }
    } else {
        item.className = cls.name;
    }
    item.title = readNameOrOrdinal(in);
    const std::size_t countOffset = in.offset();
    WORD count = in.u16();
    // A plain count of 6 stands for 4 bytes of data, because it includes its own WORD. Zero means
    // no data, and 1 cannot occur since it would not even cover the count.
    if (!extended && count != 0) {
        if (count < 2) {
            return fail(error, countOffset, "creation data shorter than its own size field");
        }
        count = static_cast<WORD>(count - 2);
    }
    if (!in || count > in.remaining()) {
        return fail(error, countOffset, "item ends before its creation data");
    }
    const std::span<const std::byte> data = in.bytes(count);
    item.creationData.assign(data.begin(), data.end());
    return static_cast<bool>(in) || fail(error, in.offset(), "item ends early");
}

} // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::byte> bytes, std::string* error) {
    ByteCursor in(bytes);
    DialogTemplate dlg;
    const WORD version = in.u16();
    const WORD signature = in.u16();
    // A plain template has its style in these four bytes, so both marks must match before the form
    // is taken as extended. Input too short to hold them is read as plain and fails at the header
    // check.
    dlg.extended = in && version == 1 && signature == 0xFFFF;
    in = ByteCursor(bytes);
    if (dlg.extended) {
        in.skip(4);
        dlg.helpId = in.u32();
        dlg.exStyle = in.u32();
        dlg.style = in.u32();
    } else {
        dlg.style = in.u32();
        dlg.exStyle = in.u32();
    }
    const WORD count = in.u16();
    dlg.x = in.s16();
    dlg.y = in.s16();
    dlg.cx = in.s16();
    dlg.cy = in.s16();
    dlg.menu = readNameOrOrdinal(in);
    dlg.className = readNameOrOrdinal(in);
    dlg.title = in.wideString();
    constexpr DWORD kSetFont = 0x40;
    // The font fields exist only when this style bit is set; reading them without it would take
    // the first item's bytes for a font.
    if ((dlg.style & kSetFont) != 0) {
        dlg.hasFont = true;
        dlg.pointSize = in.u16();
        if (dlg.extended) {
            dlg.weight = in.u16();
            dlg.italic = in.u8();
            dlg.charset = in.u8();
        }
        dlg.typeface = in.wideString();
    }
    if (!in) {
        fail(error, in.offset(), "header ends early");
        return std::nullopt;
    }
    // Refuses an impossible count before any item is read: with 40 bytes left, 40 / 18 allows at
    // most 2 items.
    if (count > in.remaining() / kMinimumItemSize) {
        fail(error, in.offset(), "more items declared than bytes remain");
        return std::nullopt;
    }
    for (WORD i = 0; i < count; ++i) {
        DialogItemTemplate item;
        if (!readItem(in, dlg.extended, item, error)) {
            return std::nullopt;
        }
        dlg.items.push_back(std::move(item));
    }
    return dlg;
}

std::vector<std::byte> WriteDialogTemplate(const DialogTemplate& dlg) {
    TemplateWriter out;
    out.u32(dlg.style);
    out.u32(dlg.exStyle);
    out.u16(static_cast<WORD>(dlg.items.size()));
    for (const SHORT value : {dlg.x, dlg.y, dlg.cx, dlg.cy}) {
        out.s16(value);
    }
    out.nameOrOrdinal(dlg.menu);
    out.nameOrOrdinal(dlg.className);
    out.text(dlg.title);
    // hasFont decides here, while the parser goes by the style bit, so the two must agree for the
    // bytes to be read back correctly.
    if (dlg.hasFont) {
        out.u16(dlg.pointSize);
        out.text(dlg.typeface);
    }
    for (const DialogItemTemplate& item : dlg.items) {
        // Padding goes before each item and not after it, so the last item's data ends the
        // template.
        out.align4();
        out.u32(item.style);
        out.u32(item.exStyle);
        for (const SHORT value : {item.x, item.y, item.cx, item.cy}) {
            out.s16(value);
        }
        out.u16(static_cast<WORD>(item.id));
        if (const WORD ordinal = predefinedOrdinal(item.className); ordinal != 0) {
            out.nameOrOrdinal(NameOrOrdinal{{}, ordinal, true});
        } else {
            out.text(item.className);
        }
        out.nameOrOrdinal(item.title);
        // The plain form counts the count's own two bytes.
        out.u16(item.creationData.empty() ? 0 : static_cast<WORD>(item.creationData.size() + 2));
        out.bytes().insert(out.bytes().end(), item.creationData.begin(), item.creationData.end());
    }
    return std::move(out.bytes());
}

} // namespace tvx

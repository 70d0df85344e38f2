/*
 * Reads and edits INI text in memory while keeping its comments, blank lines and order. Parsing
 * splits the text into a preamble and sections that hold their raw lines, header first; keys and
 * values are worked out from those lines on each request. Edits change single lines or whole
 * sections, and the text is joined again with one kind of line ending. Where names are repeated,
 * lookups and edits use the first match.
 */
#include "platform/win32/IniFile.h"

#include "platform/win32/TextConversion.h"

namespace tvx {
namespace {

std::string_view trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Names compare as the platform's profile functions do: without regard to case, Latin letters with
// accents included.
char16_t folded(char16_t c) {
    // These are the accented capitals, whose small forms lie 0x20 higher. 0xD7 is the
    // multiplication sign, and adding 0x20 would make it equal to the division sign.
    const bool upperLatin1 = c >= 0xC0 && c <= 0xDE && c != 0xD7;
    return (c >= u'A' && c <= u'Z') || upperLatin1 ? static_cast<char16_t>(c + 0x20) : c;
}

bool sameName(std::string_view a, std::string_view b) {
    // Compared in UTF-16, because an accented letter takes several bytes in UTF-8 and could not be
    // folded byte by byte.
    const std::u16string wa = Utf8ToUtf16(a);
    const std::u16string wb = Utf8ToUtf16(b);
    if (wa.size() != wb.size()) {
        return false;
    }
    for (std::size_t i = 0; i < wa.size(); ++i) {
        if (folded(wa[i]) != folded(wb[i])) {
            return false;
        }
    }
    return true;
}

std::optional<std::string_view> sectionNameOf(std::string_view line) {
    const std::string_view t = trim(line);
    if (t.empty() || t.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = t.find(']');
    // Text after the bracket is ignored, so "[ main ] x" names "main"; without a closing bracket
    // the rest of the line is the name.
    return trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// The key of a "key=value" line (a line without '=' is a key with an empty value); nothing for blank
// lines and comments.
std::optional<std::string_view> keyOf(std::string_view line) {
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';') {
        return std::nullopt;
    }
    return trim(t.substr(0, t.find('=')));
}

std::string valueOf(std::string_view line) {
    // Splits at the first equals sign, so "a=b=c" has the value "b=c".
    const std::size_t equals = line.find('=');
    std::string_view value =
        equals == std::string_view::npos ? std::string_view() : trim(line.substr(equals + 1));
    // Strips one matching pair of quotes, which keeps blanks inside them: "k=' x '" gives " x ".
    // The length check leaves a lone quote as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

bool isValidUtf8(std::string_view bytes) {
    // Bytes count as UTF-8 if converting them to UTF-16 and back reproduces them exactly.
    const std::u16string wide = Utf8ToUtf16(bytes);
    return Utf16ToUtf8(wide) == bytes;
}

} // namespace

std::string ReadIniText(std::string_view bytes) {
    // The byte order mark has to go first, or it would become part of the first line and hide a
    // section header there.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    return isValidUtf8(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

IniFile::IniFile(std::string_view text) {
    const std::size_t firstNewline = text.find('\n');
    // The first line break decides for the whole file, so mixed endings are unified when the text
    // is written. The check for 0 keeps the index from going below the start.
    if (firstNewline != std::string_view::npos && (firstNewline == 0 || text[firstNewline - 1] != '\r')) {
        m_newline = "\n";
    }
    std::size_t start = 0;
    // A final line break does not produce an extra empty line, because start then equals the
    // text's size.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (const auto name = sectionNameOf(line)) {
            // The header line is kept as element 0 of the section, which is why the loops over
            // keys start at 1.
            m_sections.push_back(Section{std::string(*name), {std::string(line)}});
        } else if (m_sections.empty()) {
            m_preamble.emplace_back(line);
        } else {
            m_sections.back().lines.emplace_back(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
}

const IniFile::Section* IniFile::find(std::string_view section) const {
    for (const Section& s : m_sections) {
        if (sameName(s.name, section)) {
            return &s;
        }
    }
    return nullptr;
}

IniFile::Section* IniFile::find(std::string_view section) {
    // Casting const away is fine here, since this overload runs only on an object that is not
    // const.
    return const_cast<Section*>(static_cast<const IniFile*>(this)->find(section));
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    const Section* s = find(section);
    if (s == nullptr) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < s->lines.size(); ++i) {
        if (const auto k = keyOf(s->lines[i]); k && sameName(*k, key)) {
            return valueOf(s->lines[i]);
        }
    }
    return std::nullopt;
}

std::vector<std::string> IniFile::SectionNames() const {
    std::vector<std::string> names;
    // Repeated sections are listed each time they occur, though lookups reach only the first.
    for (const Section& s : m_sections) {
        names.push_back(s.name);
    }
    return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* s = find(section); s != nullptr) {
        for (std::size_t i = 1; i < s->lines.size(); ++i) {
            if (const auto k = keyOf(s->lines[i])) {
                keys.emplace_back(*k);
            }
        }
    }
    return keys;
}

bool IniFile::HasSection(std::string_view section) const {
    return find(section) != nullptr;
}

void IniFile::AddSection(std::string_view section) {
    if (find(section) == nullptr) {
        std::string header(1, '[');
        header += section;
        header += ']';
        m_sections.push_back(Section{std::string(section), {header}});
    }
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    AddSection(section);
    // Taken after AddSection, which guarantees a match and may move the sections when it appends
    // one.
    Section& s = *find(section);
    std::size_t lastKey = 0;
    for (std::size_t i = 1; i < s.lines.size(); ++i) {
        if (const auto k = keyOf(s.lines[i])) {
            if (sameName(*k, key)) {
                // Keeps the key's spelling from the file but drops blanks around the equals sign.
                // The value is written as given, without quotes.
                s.lines[i] = std::string(*k) + "=" + std::string(value);
                return;
            }
            lastKey = i;
        }
    }
    // A new key goes right after the last one, ahead of trailing blank lines and comments. With
    // "[a]", "x=1" and an empty line, lastKey is 1 and the key is inserted at 2; in a section
    // without keys it follows the header.
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(lastKey + 1),
                   std::string(key) + "=" + std::string(value));
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    Section* s = find(section);
    if (s == nullptr) {
        return;
    }
    for (std::size_t i = 1; i < s->lines.size(); ++i) {
        if (const auto k = keyOf(s->lines[i]); k && sameName(*k, key)) {
            // Erasing shifts the later lines and so ends the search; a second line with the same
            // key stays and becomes the one that Get finds.
            s->lines.erase(s->lines.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void IniFile::DeleteSection(std::string_view section) {
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        if (sameName(it->name, section)) {
            // Removes the header and all lines up to the next section, comments included; the
            // iterator is invalid afterwards, hence the return.
            m_sections.erase(it);
            return;
        }
    }
}

std::string IniFile::Text() const {
    std::string text;
    const auto append = [&](const std::string& line) {
        text += line;
        // Each line gets an ending, so a file whose last line had none gains one.
        text += m_newline;
    };
    for (const std::string& line : m_preamble) {
        append(line);
    }
    for (const Section& s : m_sections) {
        for (const std::string& line : s.lines) {
            append(line);
        }
    }
    return text;
}

} // namespace tvx

// The text of an INI file as the platform's profile functions read and change it: sections in
// brackets, "key=value" lines, ';' comments; names compare without regard to case; the first of
// duplicate sections or keys counts. Changes keep every other line as it was (comments, order,
// blank lines) and use the file's own line ending (CRLF for a new file).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvx {

class IniFile {
public:
    // Text in UTF-8 (ReadIniText converts other encodings).
    explicit IniFile(std::string_view text = {});

    // The value with blanks around it removed and one pair of enclosing quotes (' or ") taken off.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    std::vector<std::string> SectionNames() const;
    // The keys of a section; nothing when the section does not exist.
    std::vector<std::string> Keys(std::string_view section) const;
    bool HasSection(std::string_view section) const;

    // Replaces the value of an existing key in place, or adds the key after the section's last key,
    // or adds the section at the end of the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // Adds an empty section when there is none of that name.
    void AddSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);
    void DeleteSection(std::string_view section);

    std::string Text() const;

private:
    struct Section {
        std::string name;
        std::vector<std::string> lines; // the header line first, then the lines up to the next section
    };

    const Section* find(std::string_view section) const;
    Section* find(std::string_view section);

    std::vector<std::string> m_preamble; // lines before the first section
    std::vector<Section> m_sections;
    std::string m_newline = "\r\n";
};

// File bytes as UTF-8 text: UTF-8 stays, a UTF-8 byte-order mark is dropped, anything that is not
// valid UTF-8 is read as Windows-1252.
std::string ReadIniText(std::string_view bytes);

} // namespace tvx

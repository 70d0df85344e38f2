/*
 * Helpers for comma-separated rows, numbers, names and paths, working on the bytes of the text.
 * Rows are split at every comma, without quoting. Case is ignored for ASCII letters only,
 * independent of the locale. The path functions accept both slashes and look only at the text;
 * GetFilesInDirectory alone reads the file system. Functions that fill an array append to it, so a
 * caller wanting only the new entries must pass an empty one.
 */
#include "platform/rudave/StringHelper.h"

#include "platform/mfc/CStringArray.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

CString StringHelper::SetCSVItemsIntoRow(const CStringArray& items) {
    std::string row;
    for (std::size_t i = 0; i < items.GetSize(); ++i) {
        if (i > 0) {
            row += ',';
        }
        row += items.GetAt(i).str();
    }
    return CString(std::move(row));
}

// Items are trimmed, and empty ones are kept so that columns stay in place: " a, ,b" adds "a", an
// empty item and "b", and a trailing comma adds an empty last item. A blank row adds nothing.
void StringHelper::GetCSVItems(const CString& row, CStringArray& items) {
    const std::string& text = row.str();
    if (text.find_first_not_of(" \t\r") == std::string::npos) {
        return;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t first = item.find_first_not_of(" \t\r");
        const std::size_t last = item.find_last_not_of(" \t\r");
        items.Add(first == std::string::npos ? CString() : CString(item.substr(first, last - first + 1)));
        if (comma == std::string::npos) {
            return;
        }
        start = comma + 1;
    }
}

// Skips index commas and returns the text up to the next one, untrimmed unlike GetCSVItems. For
// "a,b,c" and index 2, start moves from 0 to 2 to 4 and gives "c". An index past the last item
// gives an empty string.
CString StringHelper::GetCSVItem(const CString& row, int index) {
    const std::string& text = row.str();
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string::npos || index < 0) {
            return CString();
        }
        start = comma + 1;
    }
    const std::size_t comma = text.find(',', start);
    return CString(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
}

CString StringHelper::RemoveCharacters(const CString& text, const CString& characters) {
    std::string kept;
    for (const char c : text.str()) {
        if (characters.str().find(c) == std::string::npos) {
            kept += c;
        }
    }
    return CString(std::move(kept));
}

// Reads a number at the start of the text and ignores what follows it, so "1.5mm" gives 1.5. The
// value is written only on success.
bool StringHelper::ReadDouble(const CString& text, double& value) {
    const std::string& s = text.str();
    std::size_t at = s.find_first_not_of(" \t\r\n\v\f");
    if (at == std::string::npos) {
        return false;
    }
    // from_chars accepts no leading plus, so the sign is taken off here and applied at the end.
    const bool negative = s[at] == '-';
    if (s[at] == '+' || negative) {
        ++at;
    }
    // from_chars would accept a minus of its own, so a second sign as in "--5" has to be refused
    // first.
    if (at >= s.size() || s[at] == '+' || s[at] == '-') {
        return false;
    }
    double read = 0.0;
    const auto result = std::from_chars(s.data() + at, s.data() + s.size(), read);
    // from_chars also reads "inf" and "nan", which the finiteness test refuses; a number out of
    // range fails through the error code.
    if (result.ec != std::errc() || !std::isfinite(read)) {
        return false;
    }
    value = negative ? -read : read;
    return true;
}

bool StringHelper::NameCompare(const CString& a, const CString& b) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    // Given both ends of both ranges, equal returns false when the lengths differ.
    return std::equal(a.str().begin(), a.str().end(), b.str().begin(), b.str().end(), [&](char x, char y) {
        return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
    });
}

CString StringHelper::ExtractExtensionFromPathname(const CString& path) {
    const std::string& text = path.str();
    const std::size_t slash = text.find_last_of("\\/");
    const std::size_t dot = text.rfind('.');
    // A dot before the last separator belongs to a directory: "a.b/c" has no extension, while
    // "x.tar.gz" gives "gz".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return CString();
    }
    return CString(text.substr(dot + 1));
}

CString StringHelper::StripSpaces(const CString& text) {
    return RemoveCharacters(text, " ");
}

// The directory goes first, so that the dot search sees only the file name: "d.1/part.v2.ply"
// gives "part.v2".
CString StringHelper::ExtractBasenameFromPath(const CString& path) {
    std::string name = path.str();
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return CString(std::move(name));
}

bool StringHelper::ExtractDirectoryAndFilenameFromPath(const CString& path, CString& directory,
                                                       CString& filename) {
    const std::string& text = path.str();
    const std::size_t slash = text.find_last_of("\\/");
    if (slash == std::string::npos || slash + 1 == text.size()) {
        return false;
    }
    // The separator stays with the directory, so joining the two results gives the path again.
    directory = CString(text.substr(0, slash + 1));
    filename = CString(text.substr(slash + 1));
    return true;
}

CString StringHelper::ReplaceCharacters(const CString& text, const CString& characters, char replacement) {
    std::string out = text.str();
    for (char& c : out) {
        if (characters.str().find(c) != std::string::npos) {
            c = replacement;
        }
    }
    return CString(std::move(out));
}

// Replaces reserved and control characters, trims, then limits the length to 200 bytes. A name
// made only of dots and spaces comes out empty.
CString StringHelper::PurifyFilename(const CString& text) {
    constexpr std::size_t kMaxBytes = 200;
    std::string name = ReplaceCharacters(text, "\\/:*?\"<>|", '_').str();
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = '_';
        }
    }
    const auto trim = [&name] {
        const std::size_t first = name.find_first_not_of(" .");
        const std::size_t last = name.find_last_not_of(" .");
        name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    };
    trim();
    if (name.size() > kMaxBytes) {
        std::size_t cut = kMaxBytes;
        // name[cut] is the first byte to be dropped. If it continues a character, the cut moves
        // back to that character's lead byte: a three-byte character at 199 to 201 moves it from
        // 200 to 199.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut; // not inside a UTF-8 sequence
        }
        name.erase(cut);
        // The cut may have left a space or dot at the end.
        trim();
    }
    return CString(std::move(name));
}

// Adds one to the trailing number on its digits, so its length is not limited by an integer type
// and leading zeros survive: "part" gives "part1", "part009" gives "part010".
CString StringHelper::IncrementName(const CString& name) {
    std::string text = name.str();
    const std::size_t digitsStart = text.find_last_not_of("0123456789") + 1; // npos + 1 is 0
    if (digitsStart == text.size()) {
        return CString(text + "1");
    }
    std::size_t at = text.size();
    while (at > digitsStart) {
        --at;
        if (text[at] != '9') {
            ++text[at];
            return CString(std::move(text));
        }
        text[at] = '0';
    }
    // Reached only when every digit was 9: "a99" has become "a00", and the inserted 1 makes it
    // "a100".
    text.insert(digitsStart, 1, '1');
    return CString(std::move(text));
}

// Keeps ten significant digits, which removes the noise of binary arithmetic: 0.30000000000000004
// becomes 0.3.
double StringHelper::AdjustDoubleForRounding(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return std::strtod(text, nullptr);
}

namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// '*' matches any run, '?' one byte, others themselves without ASCII case; iterative with one
// back-track point, so no pattern takes more than length × length steps.
bool matchesPattern(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last star takes one more byte and matching resumes behind it. For
            // "abb" and "*b", starN goes from 0 to 1 to 2 before the final b matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which can match nothing, may remain.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

// Appends the names of matching regular files in sorted order. When the directory cannot be opened
// it returns false and leaves names as it was.
bool StringHelper::GetFilesInDirectory(const CString& directory, const CString& pattern,
                                       CStringArray& names) {
    std::error_code error;
    std::filesystem::directory_iterator entries(directory.str(), error);
    if (error) {
        return false;
    }
    std::vector<std::string> found;
    for (const std::filesystem::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        // An entry whose type cannot be determined reports false here and is skipped.
        if (entry.is_regular_file(error) && matchesPattern(name, pattern.str())) {
            found.push_back(std::move(name));
        }
    }
    const auto blindLess = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return lowerAscii(x) < lowerAscii(y); });
    };
    // The directory's own order is unspecified, so names are sorted without case, and names
    // differing only in case by their bytes: "A.txt" comes before "a.txt".
    std::sort(found.begin(), found.end(), [&](const std::string& a, const std::string& b) {
        return blindLess(a, b) || (!blindLess(b, a) && a < b);
    });
    for (std::string& name : found) {
        names.Add(CString(std::move(name)));
    }
    return true;
}

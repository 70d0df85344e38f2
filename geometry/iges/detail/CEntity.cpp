/*
 * Decodes a directory entry and its parameter text into numbers. Both directory lines are cut into
 * fields of eight columns, and the second is accepted only if it repeats the type found in the
 * first, so readFirstLine has to run before readSecondLine. Once the parameter lines are
 * collected, parse joins them and splits them into values.
 */
#include "geometry/iges/detail/CEntity.h"

#include "geometry/iges/detail/IgesNumbers.h"
#include "geometry/text/NumberText.h"

namespace Geometry::IGS::detail {

namespace {

constexpr std::size_t kFieldWidth = 8;

// Gives an empty view for a field past the end of a short line, where substr would throw.
std::string_view field(std::string_view data, int index) {
    const std::size_t start = static_cast<std::size_t>(index) * kFieldWidth;
    return start < data.size() ? data.substr(start, kFieldWidth) : std::string_view();
}

int number(std::string_view data, int index) {
    return Text::leadingInt(field(data, index));
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

void CEntity::readFirstLine(std::string_view data) {
    type = number(data, 0);
    parameterPointer = number(data, 1);
    structure = number(data, 2);
    lineFont = number(data, 3);
    level = number(data, 4);
    view = number(data, 5);
    transformation = number(data, 6);
    labelDisplay = number(data, 7);
    const int status = number(data, 8);
    // The status packs four two-digit numbers: 1020304 gives blank 1, subordinate 2, use 3 and
    // hierarchy 4.
    blank = status / 1000000 % 100;
    subordinate = status / 10000 % 100;
    use = status / 100 % 100;
    hierarchy = status % 100;
}

void CEntity::readSecondLine(std::string_view data) {
    if (number(data, 0) != type) {
        return; // belongs to no entry: skipped
    }
    hasSecondLine = true;
    lineWeight = number(data, 1);
    colour = number(data, 2);
    parameterLineCount = number(data, 3);
    form = number(data, 4);
    label = std::string(trimmed(field(data, 7)));
    subscript = number(data, 8);
}

void CEntity::parse(char delimiter, char recordDelimiter) {
    std::string text;
    for (const std::string_view line : parameterLines) {
        text += line;
    }
    const std::string_view all = text;
    values.clear();
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find_first_of(std::string{delimiter, recordDelimiter}, start);
        const std::string_view parameter =
            all.substr(start, end == std::string_view::npos ? end : end - start);
        values.push_back(parameterNumber(parameter));
        // With ',' and ';' the text 1,,2;9 yields three values, the second from empty text. If
        // both delimiters are the same character, it separates and does not end the list.
        if (end == std::string_view::npos || (all[end] == recordDelimiter && all[end] != delimiter)) {
            break;
        }
        start = end + 1;
    }
}

} // namespace Geometry::IGS::detail

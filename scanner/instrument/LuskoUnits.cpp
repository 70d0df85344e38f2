/*
 * Maps a length-unit text to a host unit code with a small digit scan and a five-entry table.
 */
#include "scanner/instrument/LuskoUnits.h"

#include <cctype>
#include <string>

namespace tvx::lusko {

int HostUnitCode(const std::optional<CString>& lengthUnit) {
    constexpr int kCodes[] = {2, 1, 0, 4, 3};
    constexpr int kUnreadable = 2;
    if (!lengthUnit) {
        return kUnreadable;
    }
    const std::string& text = lengthUnit->str();
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > 4) { // outside the table already; more digits cannot bring it back
            return kUnreadable;
        }
    }
    // A minus sign passes only before zero: "-0" goes on to the table, "-1" is unreadable.
    if (negative && value != 0) {
        return kUnreadable;
    }
    // Without digits the value is still 0, whose entry is 2, the same as for unreadable text; "
    // 3mm" gives 4.
    return kCodes[value];
}

} // namespace tvx::lusko

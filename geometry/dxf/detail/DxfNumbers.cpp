#include "dxf/detail/DxfNumbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <limits>

namespace Geometry::DXF::detail {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Drops leading white space and a sign; true for a minus.
bool takeSign(std::string_view& text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    return negative;
}

} // namespace

int parseInt(std::string_view text) {
    const bool negative = takeSign(text);
    long long magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        magnitude = std::min(magnitude * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    const long long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double parseDouble(std::string_view text) {
    const bool negative = takeSign(text);
    // from_chars takes no sign of its own here, so "--1" stays unparsable as it is for atof.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        return 0.0;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: which one the exponent's sign tells.
        const std::string_view number(text.data(), static_cast<std::size_t>(end - text.data()));
        const std::size_t e = number.find_first_of("eE");
        const bool tiny =
            e != std::string_view::npos
                ? e + 1 < number.size() && number[e + 1] == '-'
                : number.substr(0, number.find('.')).find_first_not_of('0') == std::string_view::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

} // namespace Geometry::DXF::detail

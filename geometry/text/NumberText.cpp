/*
 * Reads a number from the front of a text. leadingInt gathers its digits itself, while scanDouble
 * handles white space and sign, leaves the rest to std::from_chars and asks outOfRange for a value
 * when the number does not fit a double. leadingDouble wraps scanDouble and turns a missing number
 * into 0.
 */
#include "geometry/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <limits>

namespace Geometry::Text {

namespace {

// A fixed set of characters, because std::isspace would follow the process locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::size_t skipSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    return i;
}

// The value from_chars could not hold: too large or too small, as the exponent's sign (or, without
// one, the integer digits) tell.
double outOfRange(std::string_view number) {
    const std::size_t e = number.find_first_of("eE");
    // 1e-999 has a minus after the e and becomes 0, while 1e999 becomes infinity. Without an
    // exponent, only zeros before the point mean too small, and any other integer digit means too
    // large.
    const bool tiny =
        e != std::string_view::npos
            ? e + 1 < number.size() && number[e + 1] == '-'
            : number.substr(0, number.find('.')).find_first_not_of('0') == std::string_view::npos;
    return tiny ? 0.0 : std::numeric_limits<double>::infinity();
}

} // namespace

int leadingInt(std::string_view text) {
    std::size_t i = skipSpace(text);
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The cap in each round keeps the sum from overflowing, however many digits follow. It
        // lies one above INT_MAX so that -2147483648 can still be reached; the clamp below brings
        // the positive case down to INT_MAX.
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    return static_cast<int>(std::clamp<long long>(negative ? -magnitude : magnitude, INT_MIN, INT_MAX));
}

std::size_t scanDouble(std::string_view text, double& value) {
    std::size_t i = skipSpace(text);
    const bool negative = i < text.size() && text[i] == '-';
    // from_chars accepts no plus sign, so the sign is taken here and applied at the end.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    // from_chars must not take a second sign ("--1" is no number).
    if (i == text.size() || text[i] == '-' || text[i] == '+') {
        return 0;
    }
    const char* first = text.data() + i;
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), parsed);
    if (error == std::errc::result_out_of_range) {
        // On a range error end still points behind the whole number, so the exponent is inside
        // this view.
        parsed = outOfRange(std::string_view(first, static_cast<std::size_t>(end - first)));
    } else if (error != std::errc()) {
        return 0;
    }
    value = negative ? -parsed : parsed;
    // Counted from the start of text, so skipped space and the sign are included.
    return static_cast<std::size_t>(end - text.data());
}

double leadingDouble(std::string_view text) {
    double value = 0.0;
    return scanDouble(text, value) != 0 ? value : 0.0;
}

} // namespace Geometry::Text

/*
 * Converts XML text to numbers through one shared template and reports failure by returning false,
 * never by throwing an exception of its own.
 */
#include "platform/e57/detail/Numbers.h"

#include <charconv>

namespace e57::detail {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars takes no leading '+', so one is dropped unless another sign follows: "+5" becomes
    // "5", while "+-5" keeps its '+' and fails.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

template <class T> bool parseWhole(std::string_view text, T& value) {
    text = trim(text);
    if (text.empty()) {
        return false;
    }
    // Text left over makes the result false although value has already been written, as with
    // "12x"; use value only after true.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

bool parseInt64(std::string_view text, std::int64_t& value) {
    return parseWhole(text, value);
}
bool parseUint64(std::string_view text, std::uint64_t& value) {
    return parseWhole(text, value);
}
bool parseDouble(std::string_view text, double& value) {
    return parseWhole(text, value);
}

bool isBlank(std::string_view text) {
    for (const char c : text) {
        if (!isSpace(c)) {
            return false;
        }
    }
    return true;
}

} // namespace e57::detail

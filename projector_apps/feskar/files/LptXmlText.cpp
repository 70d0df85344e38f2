#include "projector_apps/feskar/files/LptXmlText.h"

#include <charconv>

namespace feskar {

std::string AttributeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string FixedText(double value) {
    // The digits of printf's "%f", without the process locale's decimal separator.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

void AppendWithCrLf(std::string& out, std::string_view piece) {
    for (const char c : piece) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
}

} // namespace feskar

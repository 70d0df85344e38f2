/*
 * Formats attribute values, numbers and line ends for the LPT XML writers, each call working from
 * its arguments alone.
 */
#include "projector_apps/feskar/files/LptXmlText.h"

#include "platform/text/XmlText.h"

#include <charconv>

namespace feskar {

std::string AttributeText(std::string_view text) {
    return tvx::XmlEscaped(text, tvx::XmlLineEnds::asReferences);
}

std::string FixedText(double value) {
    // The digits of printf's "%f", without the process locale's decimal separator.
    char buffer[400];
    // The longest double takes 309 digits, a sign, a point and six decimals, 317 characters, so it
    // fits.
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

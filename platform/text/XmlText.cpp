/*
 * Escapes text in a single pass into a new string, so the '&' of an entity just written is never
 * escaped again.
 */
#include "platform/text/XmlText.h"

namespace tvx {

std::string XmlEscaped(std::string_view text, XmlLineEnds lineEnds) {
    const bool references = lineEnds == XmlLineEnds::asReferences;
    std::string out;
    // Only a starting size, since each entity is longer than the character it replaces and the
    // string grows as needed.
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
        case '\r':
            out += references ? "&#13;" : "\r";
            break;
        case '\n':
            out += references ? "&#10;" : "\n";
            break;
        case '\t':
            out += references ? "&#9;" : "\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace tvx

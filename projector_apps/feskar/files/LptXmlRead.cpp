/*
 * Settles the encoding, tag depth and numbers of part-file text by rules that don't depend on the
 * process locale. AsUtf8 decides the encoding for the whole text at once, NestingWithin scans tags
 * for depth without building a tree, and LeadingInt and LeadingReal take the number at the start
 * of an attribute value and ignore what follows it. No function keeps state between calls, so they
 * can be used in any order.
 */
#include "projector_apps/feskar/files/LptXmlRead.h"

#include "platform/win32/TextConversion.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace feskar {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Decodes every sequence to its code point, because the bit patterns alone would let through
// overlong forms, surrogates and values above 0x10FFFF. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 are left out since they could only start overlong forms of ASCII, so
        // length 2 needs no overlong check further down.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // i is below the size here, so the subtraction can't wrap, and the reads of text[i + k]
        // stay inside the text.
        if (length > text.size() - i) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // ED A0 80 builds up 0x0D, 0x360, then 0xD800, which is a surrogate, so the text is
        // refused.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

// The index just after the terminator, searched from start; the end of the text when missing.
std::size_t After(std::string_view text, std::size_t start, std::string_view terminator) {
    const std::size_t at = text.find(terminator, start);
    return at == std::string_view::npos ? text.size() : at + terminator.size();
}

} // namespace

// A single bad sequence sends the whole text through Windows-1252, including parts that were valid
// UTF-8.
std::string AsUtf8(std::string_view bytes) {
    return IsValidUtf8(bytes) ? std::string(bytes) : tvx::Cp1252ToUtf8(bytes);
}

// Tag names aren't matched, only counted. Each branch moves i forward, and an unterminated
// construct moves it to the end, so the scan finishes on damaged text too.
bool NestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    std::size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = text.substr(i);
        // The comment and CDATA tests must come before the plain "<!" test, which would match them
        // as well and stop at the first '>' inside.
        if (rest.starts_with("<!--")) {
            i = After(text, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = After(text, i + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = After(text, i + 2, "?>");
        } else if (rest.starts_with("<!")) {
            i = After(text, i + 2, ">");
        } else if (rest.starts_with("</")) {
            // Held at 0, so stray end tags can't make room for deeper nesting later.
            depth = depth > 0 ? depth - 1 : 0;
            i = After(text, i + 2, ">");
        } else {
            // A start tag: to its '>' outside quoted values; "/>" closes it at once.
            char quote = 0;
            std::size_t k = i + 1;
            for (; k < text.size(); ++k) {
                const char c = text[k];
                if (quote != 0) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            // k is at least i + 1, so k - 1 never goes before the '<'. A tag cut off by the end of
            // the text counts as open.
            const bool empty = k < text.size() && text[k - 1] == '/';
            if (!empty && ++depth > maxDepth) {
                return false;
            }
            i = k < text.size() ? k + 1 : text.size();
        }
    }
    return true;
}

std::optional<int> LeadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Allows one more than the int maximum, the magnitude of the int minimum. Stopping here
        // keeps value far inside 64 bits however many digits follow.
        if (value > std::int64_t{std::numeric_limits<int>::max()} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    // 2147483648 passes the check in the loop and is refused here unless a minus sign made it the
    // int minimum.
    if (value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

double LeadingReal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars reads the C locale's decimal form and takes no sign of its own here.
    if (i < text.size() && text[i] == '-') {
        return 0.0;
    }
    double value = 0.0;
    const char* const first = text.data() + i;
    const char* const last = text.data() + text.size();
    // The general format knows no hexadecimal, so "0x10" reads as the 0 before the x.
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::invalid_argument) {
        return 0.0;
    }
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: the exponent's sign tells which.
        const std::string_view number(first, static_cast<std::size_t>(end - first));
        const std::size_t exponent = number.find_first_of("eE");
        // "1e-400" has a '-' after the e and becomes 0, while "1e999" becomes infinity.
        const bool tiny =
            exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

} // namespace feskar

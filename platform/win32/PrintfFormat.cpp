/*
 * Builds a UTF-8 string from a printf-style format, following the Windows rules for argument sizes
 * and wide text. FormatPrintfV copies plain characters and parses each conversion into a Spec,
 * then takes the argument from one running va_list, so a branch that reads the wrong type would
 * misread the arguments after it. Numbers go to snprintf through standard, whole ones by way of
 * integer; characters and strings go through padded, wide ones converted to UTF-8 first.
 * FormatPrintf is the variadic front of the same path.
 */
#include "platform/win32/PrintfFormat.h"

#include "platform/win32/TextConversion.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tvx {
namespace {

enum class Length { none, hh, h, l, ll, j, z, t, L, i64, i32 };

// A width or precision of -1 stands for not given, which differs from a precision of 0: "%.0f"
// prints no decimals, "%f" prints six.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    Length length = Length::none;
    char conversion = 0;
};

// Formats one value with a standard C conversion built from the parsed spec (never the caller's text).
template <class T>
std::string standard(const Spec& spec, const char* lengthModifier, char conversion, T value) {
    // Flag '-', width 8, precision 2 and 'f' give "%-8.2f". T must fit the modifier and
    // conversion, since snprintf reads the value by them alone.
    std::string format(1, '%');
    format += spec.flags;
    if (spec.width >= 0) {
        format += std::to_string(spec.width);
    }
    if (spec.precision >= 0) {
        format += '.';
        format += std::to_string(spec.precision);
    }
    format += lengthModifier;
    format += conversion;
    // The first call only measures. A size of 0 is a valid result, as for "%.0d" with the value 0;
    // the extra byte below holds the terminator and is cut off again.
    const int size = std::snprintf(nullptr, 0, format.c_str(), value);
    if (size <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), value);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

// Pads text to the width; '-' pads on the right. The precision cuts the text first (in bytes).
std::string padded(const Spec& spec, std::string text) {
    if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision)) {
        text.resize(static_cast<std::size_t>(spec.precision));
    }
    if (spec.width > 0 && text.size() < static_cast<std::size_t>(spec.width)) {
        // A width of 5 turns "ab" into three spaces and "ab", or into "ab" and three spaces with
        // '-'.
        const std::string fill(static_cast<std::size_t>(spec.width) - text.size(), ' ');
        text = spec.flags.find('-') != std::string::npos ? text + fill : fill + text;
    }
    return text;
}

// 'S' and 'C' are wide whatever the length; 's' and 'c' only with l, so "%hs" stays narrow.
bool isWide(const Spec& spec, char conversion) {
    return conversion == 'S' || conversion == 'C' || spec.length == Length::l;
}

std::string wideString(const WCHAR* text) {
    if (text == nullptr) {
        return "(null)";
    }
    std::size_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return Utf16ToUtf8(std::u16string_view(text, n));
}

// args is a reference so that each va_arg moves the caller's position and the next conversion
// finds the next argument.
std::string integer(const Spec& spec, char conversion, va_list& args) {
    const bool isSigned = conversion == 'd' || conversion == 'i';
    switch (spec.length) {
    case Length::ll:
    case Length::i64:
    case Length::j:
    case Length::z:
    case Length::t:
        // 64-bit values; size_t and ptrdiff_t are 64-bit here.
        return isSigned ? standard(spec, "ll", conversion, static_cast<long long>(va_arg(args, long long)))
                        : standard(spec, "ll", conversion,
                                   static_cast<unsigned long long>(va_arg(args, unsigned long long)));
    // Only the low 32 bits count: %ld with 0x1FFFFFFFF prints -1.
    case Length::l:
        // long is 32-bit on the platform: a %ld value is a LONG there and is taken as one here.
        return isSigned ? standard(spec, "", conversion, static_cast<int>(va_arg(args, long)))
                        : standard(spec, "", conversion, static_cast<unsigned>(va_arg(args, unsigned long)));
    // Short types arrive promoted to int and are cut back here: %hd with 70000 prints 4464.
    case Length::h:
        return isSigned ? standard(spec, "", conversion, static_cast<short>(va_arg(args, int)))
                        : standard(spec, "", conversion, static_cast<unsigned short>(va_arg(args, unsigned)));
    case Length::hh:
        return isSigned ? standard(spec, "", conversion, static_cast<signed char>(va_arg(args, int)))
                        : standard(spec, "", conversion, static_cast<unsigned char>(va_arg(args, unsigned)));
    default:
        return isSigned ? standard(spec, "", conversion, va_arg(args, int))
                        : standard(spec, "", conversion, va_arg(args, unsigned));
    }
}

} // namespace

std::string FormatPrintfV(const char* format, va_list args) {
    std::string out;
    if (format == nullptr) {
        return out;
    }
    va_list ap;
    // Besides leaving args unread, the copy is a real va_list: where that is an array type, the
    // parameter has become a pointer and could not bind to integer's va_list&.
    va_copy(ap, args);
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += '%';
            continue;
        }
        Spec spec;
        // strchr also finds the terminator of its list, so the end of the format must be tested
        // first.
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) {
            spec.flags += *p++;
        }
        if (*p == '*') {
            spec.width = va_arg(ap, int);
            // A width of -8 means width 8 with padding on the right.
            if (spec.width < 0) {
                spec.flags += '-';
                spec.width = -spec.width;
            }
            ++p;
        } else {
            for (; *p >= '0' && *p <= '9'; ++p) {
                spec.width = (spec.width < 0 ? 0 : spec.width) * 10 + (*p - '0');
            }
        }
        if (*p == '.') {
            ++p;
            // A dot without digits means precision 0; a negative one from '*' counts as not given,
            // since standard and padded test for >= 0.
            spec.precision = 0;
            if (*p == '*') {
                spec.precision = va_arg(ap, int);
                ++p;
            } else {
                for (; *p >= '0' && *p <= '9'; ++p) {
                    spec.precision = spec.precision * 10 + (*p - '0');
                }
            }
        }
        // Longer prefixes come first: taken as a bare I, "%I64d" would leave '6' as the
        // conversion, and "%hhd" taken as h an 'h'.
        if (std::strncmp(p, "I64", 3) == 0) {
            spec.length = Length::i64, p += 3;
        } else if (std::strncmp(p, "I32", 3) == 0) {
            spec.length = Length::i32, p += 3;
        } else if (*p == 'I') {
            spec.length = Length::i64, ++p; // pointer-sized, which is 64-bit here
        } else if (std::strncmp(p, "hh", 2) == 0) {
            spec.length = Length::hh, p += 2;
        } else if (std::strncmp(p, "ll", 2) == 0) {
            spec.length = Length::ll, p += 2;
        } else if (*p == 'h' || *p == 'l' || *p == 'j' || *p == 'z' || *p == 't' || *p == 'L') {
            const char c = *p++;
            spec.length = c == 'h'   ? Length::h
                          : c == 'l' ? Length::l
                          : c == 'j' ? Length::j
                          : c == 'z' ? Length::z
                          : c == 't' ? Length::t
                                     : Length::L;
        }
        const char conversion = *p;
        switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            out += integer(spec, conversion, ap);
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // %lf is a double as %f is; %Lf is a long double on the platform only in name (64-bit).
            out += standard(spec, "", conversion, va_arg(ap, double));
            break;
        case 'c':
        case 'C':
            if (isWide(spec, conversion)) {
                const auto c = static_cast<WCHAR>(va_arg(ap, unsigned));
                // The precision is dropped, so that "%.0c" still gives its character.
                out += padded(Spec{spec.flags, spec.width, -1, spec.length, conversion},
                              Utf16ToUtf8(std::u16string(1, c)));
            } else {
                out += padded(Spec{spec.flags, spec.width, -1, spec.length, conversion},
                              std::string(1, static_cast<char>(va_arg(ap, int))));
            }
            break;
        case 's':
        case 'S':
            if (isWide(spec, conversion)) {
                out += padded(spec, wideString(va_arg(ap, const WCHAR*)));
            } else {
                const char* text = va_arg(ap, const char*);
                out += padded(spec, text != nullptr ? text : "(null)");
            }
            break;
        case 'p':
            out += standard(spec, "", 'p', va_arg(ap, void*));
            break;
        // Steps back so that the loop's ++p lands on the terminator again instead of passing it:
        // "50%" gives "50".
        case '\0':
            --p; // a lone '%' at the end stays out
            break;
        default:
            // %n ends here too: it is printed and writes through no pointer.
            out += '%';
            out += conversion; // not a conversion: kept as written
            break;
        }
    }
    va_end(ap);
    return out;
}

std::string FormatPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = FormatPrintfV(format, args);
    va_end(args);
    return out;
}

} // namespace tvx

#include "ScanfCursor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace tvx {
namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// c | 0x20 equals a lower-case letter only for that letter in either case.
char Folded(char c) {
    return static_cast<char>(c | 0x20);
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (Folded(c) >= 'a' && Folded(c) <= 'f');
}

// Advances over `word` (lower case) written in any case; false at the first character that differs.
bool Match(const char*& p, const char* end, std::string_view word) {
    for (const char w : word) {
        if (p == end || Folded(*p) != w) {
            return false;
        }
        ++p;
    }
    return true;
}

// glibc's strtod in the C locale, for the rare texts the fast paths leave to it: hexadecimal
// numbers and decimal ones beyond the range of double (strtod gives ±HUGE_VAL or the rounded
// subnormal or zero where from_chars only reports the range error).
double StrtodC(const char* first, const char* last) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string text(first, last);
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// The end of what glibc gathers after "0x": hexadecimal digits and one '.', then (after a digit)
// 'p', an optional sign right after it and decimal digits.
const char* HexadecimalEnd(const char* p, const char* end) {
    bool digit = false;
    bool dot = false;
    bool exponent = false;
    for (; p != end; ++p) {
        const char c = *p;
        if (IsDigit(c) || (!exponent && IsHexDigit(c))) {
            digit = true;
        } else if (exponent && Folded(p[-1]) == 'p' && (c == '+' || c == '-')) {
        } else if (digit && !exponent && Folded(c) == 'p') {
            exponent = dot = true;
        } else if (!dot && c == '.') {
            dot = true;
        } else {
            break;
        }
    }
    return p;
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;
constexpr int kMaxMantissaDigits = 19; // fit in 64 bits
constexpr int kExponentLimit = 100000; // far beyond every finite double; keeps the sum in range

} // namespace

bool ScanfCursor::Begin() {
    if (m_stopped) {
        return false;
    }
    while (m_p != m_end && IsSpace(*m_p)) {
        ++m_p;
    }
    if (m_p == m_end || *m_p == '\0') {
        m_stopped = m_inputEnded = true;
        return false;
    }
    return true;
}

void ScanfCursor::Int(int& value) {
    if (!Begin()) {
        return;
    }
    const char* p = m_p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    if (p == m_end || !IsDigit(*p)) {
        return Stop();
    }
    // strtol saturates at the limits of long (64 bits); every magnitude above 2^63 saturates.
    constexpr std::uint64_t kSaturated = (std::uint64_t{1} << 63) + 1;
    std::uint64_t magnitude = 0;
    for (; p != m_end && IsDigit(*p); ++p) {
        const auto digit = static_cast<std::uint64_t>(*p - '0');
        magnitude = magnitude > kSaturated / 10 ? kSaturated : std::min(magnitude * 10 + digit, kSaturated);
    }
    std::int64_t wide = 0;
    if (negative) {
        wide = magnitude >= (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                     : -static_cast<std::int64_t>(magnitude);
    } else {
        wide = magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(magnitude);
    }
    value = static_cast<int>(wide); // modulo 2^32, as glibc narrows strtol's long
    Converted(p);
}

void ScanfCursor::Double(double& value) {
    if (!Begin()) {
        return;
    }
    const char* p = m_p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    const char first = p == m_end ? '\0' : Folded(*p);
    double magnitude = 0;
    if (first == 'n') {
        if (!Match(p, m_end, "nan")) {
            return Stop();
        }
        magnitude = std::numeric_limits<double>::quiet_NaN();
    } else if (first == 'i') {
        if (!Match(p, m_end, "inf") || (p != m_end && Folded(*p) == 'i' && !Match(p, m_end, "inity"))) {
            return Stop();
        }
        magnitude = HUGE_VAL;
    } else if (first == '0' && p + 1 != m_end && Folded(p[1]) == 'x') {
        const char* end = HexadecimalEnd(p + 2, m_end);
        if (end == p + 2) {
            return Stop(); // "0x" alone
        }
        magnitude = StrtodC(p, end);
        p = end;
    } else {
        // Digits with one '.', then 'e', an optional sign and digits; the exponent counts only with
        // a digit, but glibc takes its "e" and sign either way.
        const char* const digitsStart = p;
        std::uint64_t mantissa = 0;
        int digits = 0;
        int exponent = 0;
        for (; p != m_end && IsDigit(*p); ++p, ++digits) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        }
        if (p != m_end && *p == '.') {
            for (++p; p != m_end && IsDigit(*p); ++p, ++digits, --exponent) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
            }
        }
        if (digits == 0) {
            return Stop();
        }
        if (p != m_end && Folded(*p) == 'e') {
            ++p;
            const bool exponentNegative = p != m_end && *p == '-';
            if (p != m_end && (*p == '-' || *p == '+')) {
                ++p;
            }
            const char* const exponentStart = p;
            int written = 0;
            for (; p != m_end && IsDigit(*p); ++p) {
                written = std::min(written * 10 + (*p - '0'), kExponentLimit);
            }
            if (p != exponentStart) {
                exponent += exponentNegative ? -written : written;
            }
        }
        if (digits <= kMaxMantissaDigits && mantissa <= kMaxExactMantissa && exponent >= -kMaxExactPower &&
            exponent <= kMaxExactPower) {
            // Both operands are exact, so the one rounding of the division or product is the
            // correctly rounded value strtod gives (Clinger's fast path).
            const auto m = static_cast<double>(mantissa);
            magnitude = exponent < 0 ? m / kExactPowersOf10[-exponent] : m * kExactPowersOf10[exponent];
        } else if (std::from_chars(digitsStart, p, magnitude).ec == std::errc::result_out_of_range) {
            magnitude = StrtodC(digitsStart, p);
        }
    }
    value = negative ? -magnitude : magnitude;
    Converted(p);
}

} // namespace tvx

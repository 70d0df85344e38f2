#include "ptx/ScanfCursor.h"

#include "ptx/DigitBytes.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace tvx {
namespace {

using digit_bytes::DigitsValue;
using digit_bytes::LeadingDigits;
using digit_bytes::Load8;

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
bool Match(const char*& p, std::string_view word) {
    for (const char w : word) {
        if (Folded(*p) != w) {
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
const char* HexadecimalEnd(const char* p) {
    bool digit = false;
    bool dot = false;
    bool exponent = false;
    for (;; ++p) {
        const char c = *p;
        if (IsDigit(c) || (!exponent && IsHexDigit(c))) {
            digit = true;
        } else if (exponent && Folded(p[-1]) == 'p' && (c == '+' || c == '-')) {
        } else if (digit && !exponent && Folded(c) == 'p') {
            exponent = dot = true;
        } else if (!dot && c == '.') {
            dot = true;
        } else {
            return p;
        }
    }
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kPowersOf10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
constexpr int kMaxExactPower = 22;
constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;
constexpr int kMaxMantissaDigits = 19; // fit in 64 bits
constexpr int kExponentLimit = 100000; // far beyond every finite double; keeps the sum in range

// Both operands are exact, so the one rounding of the division or product is the correctly
// rounded value strtod gives (Clinger's fast path).
double ExactQuotient(std::uint64_t mantissa, int exponent) {
    const auto m = static_cast<double>(mantissa);
    return exponent < 0 ? m / kExactPowersOf10[-exponent] : m * kExactPowersOf10[exponent];
}

// The common number of a point cloud, from its sign on: an optional sign, at most seven digits,
// optionally a '.' and at most seven more, then neither an exponent nor the 'x' of a hexadecimal
// number. Sixteen characters are loaded at once and the end of the number follows from bit
// operations on them, so finding where the next number starts waits for one load, not one per
// part. Returns the end, or null for any other text.
const char* CommonDecimal(const char* p, double& value) {
    const unsigned __int128 loaded = Load8(p) | static_cast<unsigned __int128>(Load8(p + 8)) << 64;
    const auto first = static_cast<char>(loaded);
    const unsigned sign = first == '-' || first == '+';
    // The digits from byte 0 on; 16 - sign bytes of the window hold text.
    const unsigned __int128 window = loaded >> (8 * sign);
    const auto head = static_cast<std::uint64_t>(window);
    const unsigned integerDigits = LeadingDigits(head);
    if (integerDigits == 8) {
        return nullptr;
    }
    const bool dot = static_cast<char>(head >> (8 * integerDigits)) == '.';
    const auto tail = static_cast<std::uint64_t>(window >> (8 * (integerDigits + 1)));
    const unsigned fractionDigits = dot ? LeadingDigits(tail) : 0;
    if (integerDigits + fractionDigits == 0 || fractionDigits == 8 ||
        integerDigits + 1 + fractionDigits >= 16 - sign) {
        return nullptr;
    }
    const char* const end = p + sign + integerDigits + (dot ? 1 + fractionDigits : 0);
    if (Folded(*end) == 'e' || Folded(*end) == 'x') {
        return nullptr;
    }
    const std::uint64_t mantissa =
        DigitsValue(head, integerDigits) * kPowersOf10[fractionDigits] + DigitsValue(tail, fractionDigits);
    const double magnitude = ExactQuotient(mantissa, -static_cast<int>(fractionDigits));
    // The sign bit set without a branch: the sign of coordinates is random.
    value =
        std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) ^ (std::uint64_t{first == '-'} << 63));
    return end;
}

// Decimal text after the sign: digits with one '.', then 'e', an optional sign and digits; the
// exponent counts only with a digit, but glibc takes its "e" and sign either way. Returns the end
// of that text, or null when no digit comes before the exponent.
const char* Decimal(const char* p, double& magnitude) {
    const char* const digitsStart = p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int exponent = 0;
    for (; IsDigit(*p); ++p, ++digits) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (*p == '.') {
        for (++p; IsDigit(*p); ++p, ++digits, --exponent) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        }
    }
    if (digits == 0) {
        return nullptr;
    }
    if (Folded(*p) == 'e') {
        ++p;
        const bool exponentNegative = *p == '-';
        if (*p == '-' || *p == '+') {
            ++p;
        }
        const char* const exponentStart = p;
        int written = 0;
        for (; IsDigit(*p); ++p) {
            written = std::min(written * 10 + (*p - '0'), kExponentLimit);
        }
        if (p != exponentStart) {
            exponent += exponentNegative ? -written : written;
        }
    }
    if (digits <= kMaxMantissaDigits && mantissa <= kMaxExactMantissa && exponent >= -kMaxExactPower &&
        exponent <= kMaxExactPower) {
        magnitude = ExactQuotient(mantissa, exponent);
    } else if (std::from_chars(digitsStart, p, magnitude).ec == std::errc::result_out_of_range) {
        magnitude = StrtodC(digitsStart, p);
    }
    return p;
}

} // namespace

ScanfCursor::ScanfCursor(std::string_view line) {
    char* text = m_inline;
    if (line.size() > kInlineBytes) {
        m_long.reserve(line.size() + kPadding);
        m_long.assign(line);
        m_long.append(kPadding, '\0');
        text = m_long.data();
    } else {
        std::memcpy(m_inline, line.data(), line.size());
        std::memset(m_inline + line.size(), 0, kPadding);
    }
    m_p = text;
}

bool ScanfCursor::Begin() {
    if (m_stopped) {
        return false;
    }
    while (IsSpace(*m_p)) {
        ++m_p;
    }
    if (*m_p == '\0') {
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
    const std::uint64_t head = Load8(p);
    const unsigned leading = LeadingDigits(head);
    if (leading == 0) {
        return Stop();
    }
    std::uint64_t magnitude = DigitsValue(head, leading);
    p += leading;
    // strtol saturates at the limits of long (64 bits); every magnitude above 2^63 saturates.
    constexpr std::uint64_t kSaturated = (std::uint64_t{1} << 63) + 1;
    for (; IsDigit(*p); ++p) {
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
    if (const char* end = CommonDecimal(m_p, value)) {
        return Converted(end);
    }
    const char* p = m_p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    double magnitude = 0;
    if (*p == '0' && Folded(p[1]) == 'x') {
        const char* end = HexadecimalEnd(p + 2);
        if (end == p + 2) {
            return Stop(); // "0x" alone
        }
        magnitude = StrtodC(p, end);
        p = end;
    } else if (Folded(*p) == 'n') {
        if (!Match(p, "nan")) {
            return Stop();
        }
        magnitude = std::numeric_limits<double>::quiet_NaN();
    } else if (Folded(*p) == 'i') {
        if (!Match(p, "inf") || (Folded(*p) == 'i' && !Match(p, "inity"))) {
            return Stop();
        }
        magnitude = HUGE_VAL;
    } else {
        p = Decimal(p, magnitude);
        if (p == nullptr) {
            return Stop();
        }
    }
    value = negative ? -magnitude : magnitude; // strtod negates NaN too
    Converted(p);
}

} // namespace tvx

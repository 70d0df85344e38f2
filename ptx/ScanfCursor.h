// Converts the numbers of one text line exactly as glibc's sscanf does in the C locale with "%d"
// and "%lf": the same values bit for bit, the same count of conversions and the same characters
// taken by each conversion. glibc first gathers the longest text that may belong to the number and
// then converts what strtod (or strtol) accepts of it, so a conversion may swallow characters it
// does not use: the "e" of "1.5e" is gone for the next conversion, "0x" alone fails, "nan(1)"
// leaves "(1)" behind and "infinit" fails.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tvx {

class ScanfCursor {
public:
    // The line ends at its end or at its first NUL byte, as the C string given to sscanf would.
    explicit ScanfCursor(std::string_view line);
    ScanfCursor(const ScanfCursor&) = delete;
    ScanfCursor& operator=(const ScanfCursor&) = delete;

    // One conversion each: leading white space is skipped, the value is stored only when the
    // conversion succeeds, and once a conversion has failed the later ones do nothing.
    // "%d": strtol's value of an optional sign and decimal digits (saturated to the 64-bit range),
    // narrowed to int as glibc stores it.
    void Int(int& value);
    // "%lf": decimal and hexadecimal numbers, "nan" and "inf"/"infinity" in any case.
    void Double(double& value);

    // What sscanf returns: the count of values converted, or -1 (EOF) when the line ended before
    // the first conversion could start.
    [[nodiscard]] int Result() const { return m_inputEnded && m_converted == 0 ? -1 : m_converted; }

private:
    // The text is a copy of the line followed by NUL bytes: a NUL ends it as it ends sscanf's
    // string, so no character test needs a bound, and the padding lets the digit scanner load
    // eight bytes at a time anywhere up to the end.
    static constexpr std::size_t kInlineBytes = 256;
    static constexpr std::size_t kPadding = 16;

    // Skips white space; false when the cursor has stopped or the line has ended.
    bool Begin();
    void Stop() { m_stopped = true; }
    void Converted(const char* next) {
        m_p = next;
        ++m_converted;
    }

    char m_inline[kInlineBytes + kPadding];
    std::string m_long; // lines longer than kInlineBytes
    const char* m_p;
    int m_converted = 0;
    bool m_stopped = false;
    bool m_inputEnded = false;
};

} // namespace tvx

// VUrav's string: 8-bit bytes, compared exactly.
#pragma once

#include <string>
#include <string_view>

class ZString {
public:
    ZString() = default;
    explicit ZString(std::string bytes) : m_bytes(std::move(bytes)) {}

    const std::string& str() const { return m_bytes; }
    // The whole length counts, zero bytes included, and no case folding or decoding happens, so a
    // name "A" is not equal to "a".
    bool operator==(std::string_view other) const { return m_bytes == other; }
    bool operator==(const ZString& other) const = default;

private:
    std::string m_bytes;
};

// Numbers in the XML section's text: surrounding XML white space is ignored, a leading '+' is
// allowed, the whole rest must be the number (std::from_chars, independent of the locale).
#pragma once

#include <cstdint>
#include <string_view>

namespace e57::detail {

[[nodiscard]] bool parseInt64(std::string_view text, std::int64_t& value);
[[nodiscard]] bool parseUint64(std::string_view text, std::uint64_t& value);
// Accepts the exponents MSVC writes ("9.87e+008").
[[nodiscard]] bool parseDouble(std::string_view text, double& value);
// True when the text is empty or XML white space only.
bool isBlank(std::string_view text);

} // namespace e57::detail

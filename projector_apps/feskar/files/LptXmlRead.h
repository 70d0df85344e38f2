// Reading the text of LPT part files: encoding, nesting bound and attribute numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feskar {

// The bytes as UTF-8: as they are when they are valid UTF-8, else decoded as Windows-1252.
std::string AsUtf8(std::string_view bytes);

// False when elements nest deeper than maxDepth (a bounded scan over tags, comments, processing
// instructions and CDATA sections; quoted attribute values may hold '>').
bool NestingWithin(std::string_view text, int maxDepth);

// An integer as atoi reads it: blanks, a sign, the leading digits (none: 0). Nothing when the value
// lies beyond int.
std::optional<int> LeadingInt(std::string_view text);

// The leading decimal number in the C locale (blanks and a sign first); 0 when there is none.
// The value may be infinite or not a number when the text says so.
double LeadingReal(std::string_view text);

} // namespace feskar

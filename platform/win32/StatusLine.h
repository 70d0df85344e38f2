// A one-line status made of parts, fitted to a number of terminal columns.
//
// What stays when the columns run short, most important first:
//   1. progress bars, whole;
//   2. counters (texts that are a number, such as "1,234"), whole;
//   3. the caption, shown in brackets;
//   4. the other texts, earlier ones first.
// The caption and the texts can be shortened in the middle with "…", down to twelve columns (or their
// own width when narrower); every part is shortened to that minimum before any is dropped. Parts are
// dropped the least important first; one of lower rank still shows when it fits where a wider one of
// higher rank did not. The columns left over make the caption whole first, then are shared evenly by
// the texts, so that the longest texts are shortened the most. Shortening never cuts a number in two.
//
// Text is UTF-8; each code point takes one column, East-Asian wide ones two. Runs of white space and
// control characters become one space (a status line holds no line breaks or escape sequences), and
// bytes that are no valid UTF-8 become U+FFFD.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace tvx {

enum class StatusPartKind {
    Caption,  // the caption of the dialog
    Text,     // a static or edit text; one that is just a number is a counter
    Progress, // a progress bar with its percentage, as drawn
};

struct StatusPart {
    StatusPartKind kind;
    std::string text;
};

// The non-empty parts, in their order, joined by single spaces into at most `columns` columns.
std::string FitStatusLine(std::span<const StatusPart> parts, std::size_t columns);

} // namespace tvx

// A one-line status made of parts, fitted to a number of terminal columns.
//
// What stays when the columns run short, most important first:
//   1. progress bars, whole;
//   2. the elapsed time of a final line, whole;
//   3. counters (texts that are a number, such as "1,234"), whole;
//   4. the counters' labels: the first word of the text beside each counter, its letters A-Z in lower
//      case, before the number ("Valid Points" and "1234" give "valid 1234"); all of them or none, and
//      never one without its number;
//   5. the caption, shown in brackets;
//   6. the other texts, earlier ones first.
// The caption and the texts can be shortened in the middle with "…", down to twelve columns (or their
// own width when narrower); every part is shortened to that minimum before any is dropped. Parts are
// dropped the least important first; one of lower rank still shows when it fits where a wider one of
// higher rank did not. The columns left over make the caption whole first, then are shared evenly by
// the texts, so that the longest texts are shortened the most. Shortening never cuts a number in two.
//
// A line drawn again and again keeps its parts in place: each part keeps the place it got when the
// line was laid out, padded with spaces when its text got narrower and shortened when it got wider.
// The line is laid out anew when the columns change, when another set of parts or labels would show,
// when a progress, elapsed time or counter outgrows its place, when a place gets narrower than its
// text's minimum, or when a text that showed whole outgrows its place while the line has columns to
// spare.
//
// Text is UTF-8; each code point takes one column, East-Asian wide ones two. Runs of white space and
// control characters become one space (a status line holds no line breaks or escape sequences), and
// bytes that are no valid UTF-8 become U+FFFD.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace tvx {

enum class StatusPartKind {
    Caption,  // the caption of the dialog
    Text,     // a static or edit text; one that is just a number is a counter
    Progress, // a progress bar with its percentage, as drawn
    Elapsed,  // how long the dialog took, on its final line
};

struct StatusPart {
    StatusPartKind kind;
    std::string text;
    // Of a text: the static text that stands beside it in the dialog. A counter shows its first word
    // as its label; any other text shows it in full before its own text, as one text.
    std::string label = {};
};

// The non-empty parts, in their order, joined by single spaces into at most `columns` columns.
std::string FitStatusLine(std::span<const StatusPart> parts, std::size_t columns);

// The successive lines of one status, each part kept where the previous line had it while that holds.
class StatusLineLayout {
public:
    StatusLineLayout();
    ~StatusLineLayout();
    StatusLineLayout(const StatusLineLayout&) = delete;
    StatusLineLayout& operator=(const StatusLineLayout&) = delete;

    // The parts in at most `columns` columns; trailing padding is left out.
    std::string Fit(std::span<const StatusPart> parts, std::size_t columns);
    // Forgets the places: the next line is laid out anew.
    void Reset();

    // Where the parts of the last line went.
    struct Layout;

private:
    std::unique_ptr<Layout> m_kept;
};

} // namespace tvx

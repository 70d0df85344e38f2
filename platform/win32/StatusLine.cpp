#include "platform/win32/StatusLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <numeric>
#include <string_view>
#include <utility>
#include <vector>

namespace tvx {

// The ranks of the parts, most important first. The counters' labels come between counters and
// caption, all together. (Outside the anonymous namespace: the kept layout holds them.)
enum class StatusLineRank { Progress, Elapsed, Counter, Caption, Text };

namespace {

using Rank = StatusLineRank;

constexpr std::size_t kMinShortenedColumns = 12;
constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kReplacement = "\uFFFD";

// Progress, elapsed time and counters are never shortened.
bool isWhole(Rank rank) {
    return rank <= Rank::Counter;
}

struct CodePoint {
    char32_t value;
    std::size_t length; // 0 when the bytes at the place start no valid sequence
};

CodePoint decodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    const std::size_t length = lead >= 0xF5 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || length > text.size() - at) {
        return {0, 0};
    }
    char32_t value = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if ((byte & 0xC0) != 0x80) {
            return {0, 0};
        }
        value = (value << 6) | (byte & 0x3Fu);
    }
    constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {0, 0};
    }
    return {value, length};
}

bool isBlank(char32_t value) {
    return value <= 0x20 || value == 0x7F || (value >= 0x80 && value <= 0x9F);
}

std::size_t columnsOf(char32_t value) {
    constexpr std::pair<char32_t, char32_t> kWide[] = {
        {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
        {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
    };
    const bool wide = std::any_of(std::begin(kWide), std::end(kWide), [value](const auto& range) {
        return value >= range.first && value <= range.second;
    });
    return wide ? 2 : 1;
}

// Valid UTF-8 without control characters, blanks collapsed to one space, trimmed.
std::string normalized(std::string_view text) {
    std::string out;
    bool blankPending = false;
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint point = decodeAt(text, at);
        if (point.length != 0 && isBlank(point.value)) {
            blankPending = true;
        } else {
            if (blankPending && !out.empty()) {
                out += ' ';
            }
            blankPending = false;
            out += point.length == 0 ? kReplacement : text.substr(at, point.length);
        }
        at += std::max<std::size_t>(point.length, 1);
    }
    return out;
}

// One code point of a normalized text.
struct Glyph {
    std::size_t begin;
    std::size_t length;
    std::size_t columns;
    bool numeric; // a digit, or a '.' or ',' between digits
};

bool isDigit(const std::string& text, const Glyph& glyph) {
    return glyph.length == 1 && text[glyph.begin] >= '0' && text[glyph.begin] <= '9';
}

std::vector<Glyph> glyphsOf(const std::string& text) {
    std::vector<Glyph> glyphs;
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint point = decodeAt(text, at);
        glyphs.push_back({at, point.length, columnsOf(point.value), false});
        at += point.length;
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const char c = text[glyphs[i].begin];
        const bool separator = glyphs[i].length == 1 && (c == '.' || c == ',') && i > 0 &&
                               i + 1 < glyphs.size() && isDigit(text, glyphs[i - 1]) &&
                               isDigit(text, glyphs[i + 1]);
        glyphs[i].numeric = separator || isDigit(text, glyphs[i]);
    }
    return glyphs;
}

std::size_t columnsOf(const std::vector<Glyph>& glyphs) {
    std::size_t columns = 0;
    for (const Glyph& glyph : glyphs) {
        columns += glyph.columns;
    }
    return columns;
}

struct Piece {
    std::string text; // normalized; a caption in brackets, a counter's number
    std::vector<Glyph> glyphs;
    std::size_t columns = 0;
    Rank rank = Rank::Text;
    std::size_t minimum = 0;
    std::string label; // a counter's label word
    std::size_t labelColumns = 0;
};

bool isNumber(const Piece& piece) {
    const auto& glyphs = piece.glyphs;
    const bool hasSign = !glyphs.empty() && (piece.text[0] == '-' || piece.text[0] == '+');
    const auto digits = glyphs.begin() + (hasSign ? 1 : 0);
    return digits != glyphs.end() &&
           std::all_of(digits, glyphs.end(), [](const Glyph& g) { return g.numeric; });
}

Piece pieceOf(StatusPartKind kind, std::string_view text) {
    Piece piece;
    piece.text = normalized(text);
    if (kind == StatusPartKind::Caption && !piece.text.empty()) {
        piece.text = '[' + piece.text + ']';
    }
    piece.glyphs = glyphsOf(piece.text);
    piece.columns = columnsOf(piece.glyphs);
    const bool counter = kind == StatusPartKind::Text && isNumber(piece);
    piece.rank = kind == StatusPartKind::Progress  ? Rank::Progress
                 : kind == StatusPartKind::Elapsed ? Rank::Elapsed
                 : counter                         ? Rank::Counter
                 : kind == StatusPartKind::Caption ? Rank::Caption
                                                   : Rank::Text;
    piece.minimum = isWhole(piece.rank) ? piece.columns : std::min(piece.columns, kMinShortenedColumns);
    return piece;
}

// The first word of a normalized label without the punctuation that ends it, its letters A-Z in lower
// case: "Valid Points:" gives "valid".
std::string labelWord(std::string_view label) {
    std::string word(label.substr(0, label.find(' ')));
    while (!word.empty() && std::ispunct(static_cast<unsigned char>(word.back())) != 0) {
        word.pop_back();
    }
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return word;
}

// The pieces of the non-empty parts, in their order. A counter takes its label's word; any other text
// shows its label in full before it, as one text.
std::vector<Piece> piecesOf(std::span<const StatusPart> parts) {
    std::vector<Piece> pieces;
    for (const StatusPart& part : parts) {
        Piece piece = pieceOf(part.kind, part.text);
        const std::string label = normalized(part.label);
        if (piece.rank == Rank::Counter) {
            piece.label = labelWord(label);
            piece.labelColumns = columnsOf(glyphsOf(piece.label));
        } else if (!label.empty()) {
            std::string labelled = label;
            labelled += ' ';
            labelled += part.text;
            piece = pieceOf(part.kind, labelled);
        }
        if (!piece.text.empty()) {
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

// The columns of the piece shown whole: a counter's label and a space before it when labels show.
std::size_t wholeColumns(const Piece& piece, bool labels) {
    return piece.columns + (labels && !piece.label.empty() ? piece.labelColumns + 1 : 0);
}

std::string wholeText(const Piece& piece, bool labels) {
    if (!labels || piece.label.empty()) {
        return piece.text;
    }
    std::string text = piece.label;
    text += ' ';
    text += piece.text;
    return text;
}

// Whether a cut before glyph `at` would split a number.
bool splitsNumber(const std::vector<Glyph>& glyphs, std::size_t at) {
    return at > 0 && at < glyphs.size() && glyphs[at - 1].numeric && glyphs[at].numeric;
}

// The piece in at most `columns` columns: whole, or its head and tail around "…". The tail takes up to
// half the columns; the head takes the rest, including what the tail leaves when it cannot end inside a
// number.
std::string shortened(const Piece& piece, std::size_t columns) {
    if (piece.columns <= columns) {
        return piece.text;
    }
    if (columns == 0) {
        return {};
    }
    const auto& glyphs = piece.glyphs;
    const std::size_t around = columns - 1; // the ellipsis takes one column
    std::size_t tailBegin = glyphs.size();
    std::size_t tailColumns = 0;
    while (tailBegin > 0 && tailColumns + glyphs[tailBegin - 1].columns <= around / 2) {
        tailColumns += glyphs[--tailBegin].columns;
    }
    while (splitsNumber(glyphs, tailBegin)) {
        tailColumns -= glyphs[tailBegin++].columns;
    }
    std::size_t headEnd = 0;
    for (std::size_t used = 0; headEnd < tailBegin && used + glyphs[headEnd].columns <= around - tailColumns;
         ++headEnd) {
        used += glyphs[headEnd].columns;
    }
    while (splitsNumber(glyphs, headEnd)) {
        --headEnd;
    }
    const auto byteAt = [&](std::size_t glyph) {
        return glyph < glyphs.size() ? glyphs[glyph].begin : piece.text.size();
    };
    std::string out = piece.text.substr(0, byteAt(headEnd));
    out += kEllipsis;
    out += piece.text.substr(byteAt(tailBegin));
    return out;
}

std::size_t columnsOf(const std::string& text) {
    return columnsOf(glyphsOf(text));
}

} // namespace

struct StatusLineLayout::Layout {
    std::size_t columns = 0;
    bool labels = false;             // whether the counters show their labels
    std::vector<Rank> ranks;         // of the pieces, in their order
    std::vector<std::size_t> places; // the columns of each piece; 0 when it does not show
    std::vector<bool> whole;         // whether the piece showed whole when the line was laid out
};

namespace {

using Layout = StatusLineLayout::Layout;

Layout layOut(const std::vector<Piece>& pieces, std::size_t columns) {
    Layout layout;
    layout.columns = columns;
    std::vector<std::size_t>& places = layout.places;
    places.assign(pieces.size(), 0);
    for (const Piece& piece : pieces) {
        layout.ranks.push_back(piece.rank);
    }
    std::vector<std::size_t> byRank(pieces.size());
    std::iota(byRank.begin(), byRank.end(), 0);
    std::stable_sort(byRank.begin(), byRank.end(),
                     [&](std::size_t a, std::size_t b) { return pieces[a].rank < pieces[b].rank; });

    // Which pieces show, each at its minimum and with one space before all but the first; the labels
    // come after the counters and before the caption.
    std::size_t used = 0;
    const auto place = [&](std::size_t index) {
        const std::size_t needed = pieces[index].minimum + (used > 0 ? 1 : 0);
        if (needed <= columns - used) {
            places[index] = pieces[index].minimum;
            used += needed;
        }
    };
    for (const std::size_t index : byRank) {
        if (isWhole(pieces[index].rank)) {
            place(index);
        }
    }
    std::size_t labelColumns = 0;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        if (places[index] > 0) {
            labelColumns += wholeColumns(pieces[index], true) - pieces[index].columns;
        }
    }
    if (labelColumns > 0 && labelColumns <= columns - used) {
        layout.labels = true;
        used += labelColumns;
        for (std::size_t index = 0; index < pieces.size(); ++index) {
            if (places[index] > 0) {
                places[index] = wholeColumns(pieces[index], true);
            }
        }
    }
    for (const std::size_t index : byRank) {
        if (!isWhole(pieces[index].rank)) {
            place(index);
        }
    }

    // The spare columns go to the caption first. The texts then share what is left: each takes an even
    // share or less, the narrowest first, so that the widest texts are shortened the most.
    std::size_t spare = columns - used;
    std::vector<std::size_t> texts;
    for (const std::size_t index : byRank) {
        const Piece& piece = pieces[index];
        if (places[index] == 0 || isWhole(piece.rank)) {
            continue;
        }
        if (piece.rank == Rank::Text) {
            texts.push_back(index);
            spare += piece.minimum;
            continue;
        }
        places[index] = std::min(piece.columns, piece.minimum + spare);
        spare = spare + piece.minimum - places[index];
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [&](std::size_t a, std::size_t b) { return pieces[a].columns < pieces[b].columns; });
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Piece& piece = pieces[texts[i]];
        places[texts[i]] = std::min(piece.columns, spare / (texts.size() - i));
        spare -= places[texts[i]];
    }

    for (std::size_t index = 0; index < pieces.size(); ++index) {
        layout.whole.push_back(places[index] > 0 &&
                               places[index] >= wholeColumns(pieces[index], layout.labels));
    }
    return layout;
}

// Whether the places kept from an earlier line still serve the pieces, `fresh` being where they would
// go when laid out anew.
bool holds(const Layout& kept, const Layout& fresh, const std::vector<Piece>& pieces) {
    if (kept.columns != fresh.columns || kept.labels != fresh.labels || kept.ranks != fresh.ranks) {
        return false;
    }
    std::size_t used = 0;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        if ((kept.places[index] > 0) != (fresh.places[index] > 0)) {
            return false;
        }
        if (kept.places[index] > 0) {
            used += kept.places[index] + (used > 0 ? 1 : 0);
        }
    }
    const bool spare = used < kept.columns;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        const Piece& piece = pieces[index];
        const std::size_t place = kept.places[index];
        if (place == 0) {
            continue;
        }
        const bool outgrown = wholeColumns(piece, kept.labels) > place;
        const bool holdsPiece = isWhole(piece.rank)
                                    ? !outgrown
                                    : place >= piece.minimum && !(outgrown && kept.whole[index] && spare);
        if (!holdsPiece) {
            return false;
        }
    }
    return true;
}

// The shown pieces in their places, each padded to its place; the line's trailing spaces left out.
std::string draw(const std::vector<Piece>& pieces, const Layout& layout) {
    std::string line;
    bool first = true;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        const std::size_t place = layout.places[index];
        if (place == 0) {
            continue;
        }
        if (!first) {
            line += ' ';
        }
        first = false;
        const Piece& piece = pieces[index];
        const std::string text =
            isWhole(piece.rank) ? wholeText(piece, layout.labels) : shortened(piece, place);
        line += text;
        line.append(place - std::min(place, columnsOf(text)), ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

} // namespace

StatusLineLayout::StatusLineLayout() = default;
StatusLineLayout::~StatusLineLayout() = default;

std::string StatusLineLayout::Fit(std::span<const StatusPart> parts, std::size_t columns) {
    const std::vector<Piece> pieces = piecesOf(parts);
    Layout fresh = layOut(pieces, columns);
    if (m_kept == nullptr || !holds(*m_kept, fresh, pieces)) {
        m_kept = std::make_unique<Layout>(std::move(fresh));
    }
    return draw(pieces, *m_kept);
}

void StatusLineLayout::Reset() {
    m_kept.reset();
}

std::string FitStatusLine(std::span<const StatusPart> parts, std::size_t columns) {
    StatusLineLayout layout;
    return layout.Fit(parts, columns);
}

} // namespace tvx

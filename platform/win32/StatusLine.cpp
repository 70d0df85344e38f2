#include "platform/win32/StatusLine.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>
#include <utility>
#include <vector>

namespace tvx {
namespace {

constexpr std::size_t kMinShortenedColumns = 12;
constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kReplacement = "\uFFFD";

// The ranks of the parts, most important first.
enum class Rank { Progress, Counter, Caption, Text };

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
    std::string text;
    std::vector<Glyph> glyphs;
    std::size_t columns = 0;
    Rank rank = Rank::Text;
    std::size_t minimum = 0;
    bool shown = false;
};

bool isNumber(const Piece& piece) {
    const auto& glyphs = piece.glyphs;
    const bool hasSign = !glyphs.empty() && (piece.text[0] == '-' || piece.text[0] == '+');
    const auto digits = glyphs.begin() + (hasSign ? 1 : 0);
    return digits != glyphs.end() &&
           std::all_of(digits, glyphs.end(), [](const Glyph& g) { return g.numeric; });
}

Piece pieceOf(const StatusPart& part) {
    Piece piece;
    piece.text = normalized(part.text);
    if (part.kind == StatusPartKind::Caption && !piece.text.empty()) {
        piece.text = '[' + piece.text + ']';
    }
    piece.glyphs = glyphsOf(piece.text);
    piece.columns = columnsOf(piece.glyphs);
    const bool counter = part.kind == StatusPartKind::Text && isNumber(piece);
    piece.rank = part.kind == StatusPartKind::Progress  ? Rank::Progress
                 : counter                              ? Rank::Counter
                 : part.kind == StatusPartKind::Caption ? Rank::Caption
                                                        : Rank::Text;
    const bool whole = piece.rank == Rank::Progress || piece.rank == Rank::Counter;
    piece.minimum = whole ? piece.columns : std::min(piece.columns, kMinShortenedColumns);
    return piece;
}

// Whether a cut before glyph `at` would split a number.
bool splitsNumber(const std::vector<Glyph>& glyphs, std::size_t at) {
    return at > 0 && at < glyphs.size() && glyphs[at - 1].numeric && glyphs[at].numeric;
}

// The piece in at most `columns` columns: whole, or its head and tail around "…".
std::string shortened(const Piece& piece, std::size_t columns) {
    if (piece.columns <= columns) {
        return piece.text;
    }
    if (columns == 0) {
        return {};
    }
    const auto& glyphs = piece.glyphs;
    const std::size_t around = columns - 1; // the ellipsis takes one column
    std::size_t headEnd = 0;
    for (std::size_t used = 0; headEnd < glyphs.size() && used + glyphs[headEnd].columns <= (around + 1) / 2;
         ++headEnd) {
        used += glyphs[headEnd].columns;
    }
    std::size_t tailBegin = glyphs.size();
    for (std::size_t used = 0; tailBegin > headEnd && used + glyphs[tailBegin - 1].columns <= around / 2;
         --tailBegin) {
        used += glyphs[tailBegin - 1].columns;
    }
    while (splitsNumber(glyphs, headEnd)) {
        --headEnd;
    }
    while (splitsNumber(glyphs, tailBegin)) {
        ++tailBegin;
    }
    const auto byteAt = [&](std::size_t glyph) {
        return glyph < glyphs.size() ? glyphs[glyph].begin : piece.text.size();
    };
    std::string out = piece.text.substr(0, byteAt(headEnd));
    out += kEllipsis;
    out += piece.text.substr(byteAt(tailBegin));
    return out;
}

} // namespace

std::string FitStatusLine(std::span<const StatusPart> parts, std::size_t columns) {
    std::vector<Piece> pieces;
    for (const StatusPart& part : parts) {
        Piece piece = pieceOf(part);
        if (!piece.text.empty()) {
            pieces.push_back(std::move(piece));
        }
    }
    std::vector<std::size_t> byRank(pieces.size());
    std::iota(byRank.begin(), byRank.end(), 0);
    std::stable_sort(byRank.begin(), byRank.end(),
                     [&](std::size_t a, std::size_t b) { return pieces[a].rank < pieces[b].rank; });

    // Which pieces show, each at its minimum and with one space before all but the first.
    std::size_t used = 0;
    for (const std::size_t index : byRank) {
        Piece& piece = pieces[index];
        const std::size_t needed = piece.minimum + (used > 0 ? 1 : 0);
        if (needed <= columns - used) {
            piece.shown = true;
            used += needed;
        }
    }

    // The spare columns go to the caption first. The texts then share what is left: each takes an even
    // share or less, the narrowest first, so that the widest texts are shortened the most.
    std::size_t spare = columns - used;
    std::vector<std::string> shown(pieces.size());
    std::vector<std::size_t> texts;
    for (const std::size_t index : byRank) {
        const Piece& piece = pieces[index];
        if (!piece.shown) {
            continue;
        }
        if (piece.rank == Rank::Text) {
            texts.push_back(index);
            spare += piece.minimum;
            continue;
        }
        shown[index] = shortened(piece, std::min(piece.columns, piece.minimum + spare));
        spare = spare + piece.minimum - columnsOf(glyphsOf(shown[index]));
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [&](std::size_t a, std::size_t b) { return pieces[a].columns < pieces[b].columns; });
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Piece& piece = pieces[texts[i]];
        shown[texts[i]] = shortened(piece, std::min(piece.columns, spare / (texts.size() - i)));
        spare -= columnsOf(glyphsOf(shown[texts[i]]));
    }

    std::string line;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        if (pieces[index].shown) {
            if (!line.empty()) {
                line += ' ';
            }
            line += shown[index];
        }
    }
    return line;
}

} // namespace tvx

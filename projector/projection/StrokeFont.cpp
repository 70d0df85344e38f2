/*
 * Turns the text glyph rows into lists of straight strokes and looks them up by character code.
 * The first GlyphStrokes call parses the rows through BuildGlyphTable, StrokesOf and TakePoint;
 * later calls only index the finished table. Characters of one row, and both cases of a letter,
 * share that row's stroke list. The spans handed out point into this table, which stays unchanged
 * once built.
 */
#include "projector/projection/StrokeFont.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace Quorix::Device::Projector {

namespace {

// One row per glyph: the characters that draw it and its strokes as chains of joined points
// "x y, x y, ..." (each point starts the stroke to the next), chains separated by ';'.
struct GlyphRow {
    std::string_view characters;
    std::string_view chains;
};

constexpr GlyphRow kGlyphRows[] = {
    {"+", "-2 0, 2 0; 0 -2, 0 2"},
    {"-", "-2 0, 2 0"},
    {"/", "-2 -4, 2 4"},
    {"0O", "-2 4, 2 4, 2 -4, -2 -4, -2 4"},
    {"1I", "-2 4, -2 -4"},
    {"2", "-2 4, 2 4, 2 0, -2 0, -2 -4, 2 -4"},
    {"3", "-2 4, 2 4, 2 -4, -2 -4; -2 0, 2 0"},
    {"4", "2 0, -2 0, -2 4; 2 4, 2 -4"},
    {"5S", "2 4, -2 4, -2 0, 2 0, 2 -4, -2 -4"},
    {"6", "-2 4, -2 -4, 2 -4, 2 0, -2 0"},
    {"7", "-2 4, 2 4, 2 -4"},
    {"8", "2 0, -2 0, -2 4, 2 4, 2 -4, -2 -4, -2 0"},
    {"9", "2 0, -2 0, -2 4, 2 4, 2 -4"},
    {"=", "-2 1, 2 1; -2 -1, 2 -1"},
    {"A", "2 0, -2 0, -2 4, 2 4, 2 -4; -2 -4, -2 0"},
    {"B", "-2 0, -2 4, 1 4, 2 3, 2 -3, 1 -4, -2 -4, -2 0, 2 0"},
    {"C", "2 4, -2 4, -2 -4, 2 -4"},
    {"D", "-2 -4, -2 4, 1 4, 2 3, 2 -3, 1 -4, -2 -4"},
    {"E", "2 4, -2 4, -2 -4, 2 -4; 2 0, -2 0"},
    {"F", "2 4, -2 4, -2 -4; 2 0, -2 0"},
    {"G", "2 4, -2 4, -2 -4, 2 -4, 2 0, -2 0"},
    {"H", "2 0, -2 0, -2 4; 2 4, 2 -4; -2 -4, -2 0"},
    {"J", "0 4, 0 -4, -2 -4, -2 -3.2"},
    {"K", "-2 4, -2 -4, 2 4; 2 -4, 0 0"},
    {"L", "-2 4, -2 -4, 2 -4"},
    {"M", "-2 -4, -2 4, 0 0, 2 4, 2 -4"},
    {"N", "-2 -4, -2 4, 2 -4, 2 4"},
    {"P", "-2 -4, -2 4, 2 4, 2 0, -2 0"},
    {"Q", "2 -4, -2 -4, -2 4, 2 4, 2 -4, 1 -3"},
    {"R", "-2 -4, -2 4, 2 4, 2 0, -2 0, 2 -4"},
    {"T", "-2 4, 2 4; 0 -4, 0 4"},
    {"U", "-2 4, -2 -4, 2 -4, 2 4"},
    {"V", "-2 4, 0 -4, 2 4"},
    {"W", "-2 4, -2 -4, 0 0, 2 -4, 2 4"},
    {"X", "-2 4, 2 -4; -2 -4, 2 4"},
    {"Y", "0 -4, 0 0, -2 4; 2 4, 0 0"},
    {"Z", "-2 4, 2 4, -2 -4, 2 -4"},
    {"\\", "-2 4, 2 -4"},
};

constexpr int kFirstCode = 0x2B; // '+'
// 0x7A - 0x2B + 1 = 0x50, both ends included. Characters in kGlyphRows must stay within this
// range, because BuildGlyphTable indexes with them unchecked.
constexpr int kCodeCount = 0x50; // '+' to 'z'

// "x y" at the front of text; text moves past the point and its separator.
GlyphPoint TakePoint(std::string_view& text) {
    // The copy gives strtod the terminating zero that a string_view lacks. Without a separator the
    // whole rest is the point.
    const std::string point(text.substr(0, text.find_first_of(",;")));
    char* rest = nullptr;
    const double x = std::strtod(point.c_str(), &rest);
    const double y = std::strtod(rest, nullptr);
    // The last point has no separator behind it, hence the min: " 2 0" has 4 characters, and
    // removing 5 would overrun the view.
    text.remove_prefix(std::min(point.size() + 1, text.size()));
    return {x, y};
}

// A chain of n points gives n - 1 strokes, so "-2 0, 2 0; 0 -2, 0 2" gives two. Nothing joins the
// last point of a chain to the first of the next, and a chain of one point adds no stroke.
std::vector<Stroke> StrokesOf(std::string_view chains) {
    std::vector<Stroke> strokes;
    while (!chains.empty()) {
        const std::size_t chainEnd = chains.find(';');
        std::string_view chain = chains.substr(0, chainEnd);
        chains.remove_prefix(chainEnd == std::string_view::npos ? chains.size() : chainEnd + 1);
        GlyphPoint from = TakePoint(chain);
        while (!chain.empty()) {
            const GlyphPoint to = TakePoint(chain);
            strokes.push_back({from, to});
            from = to;
        }
    }
    return strokes;
}

// The strokes of each row, and for each code from '+' to 'z' the row it draws (none: -1).
struct GlyphTable {
    std::vector<std::vector<Stroke>> rows;
    std::array<int, kCodeCount> rowOfCode;
};

GlyphTable BuildGlyphTable() {
    GlyphTable table;
    table.rowOfCode.fill(-1);
    for (const GlyphRow& row : kGlyphRows) {
        const int rowIndex = static_cast<int>(table.rows.size());
        table.rows.push_back(StrokesOf(row.chains));
        for (const char c : row.characters) {
            table.rowOfCode[static_cast<std::size_t>(c - kFirstCode)] = rowIndex;
            // '\\' and the digits have no second case. For 'A' the lower-case index is 0x61 - 0x2B
            // = 54, still inside the table.
            if (c >= 'A' && c <= 'Z') {
                table.rowOfCode[static_cast<std::size_t>(c - 'A' + 'a' - kFirstCode)] = rowIndex;
            }
        }
    }
    return table;
}

} // namespace

std::span<const Stroke> GlyphStrokes(char c) {
    static const GlyphTable table = BuildGlyphTable();
    // Bytes from 0x80 up become negative on every platform, whether or not char is signed: 0xE9
    // gives -23 - 43 = -66 and is turned away by the range check.
    const int index = static_cast<signed char>(c) - kFirstCode;
    if (index < 0 || index >= kCodeCount) {
        return {};
    }
    const int row = table.rowOfCode[static_cast<std::size_t>(index)];
    if (row < 0) {
        return {};
    }
    return table.rows[static_cast<std::size_t>(row)];
}

} // namespace Quorix::Device::Projector

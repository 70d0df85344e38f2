// The part file: text lines ended by CR LF, 8-bit characters.
//   KST Part File                      first line of a new file
//   NAME-ply N                         per item of a request, numbered from 1
//   Color Red|Green|Yellow
//   Intensity Percent %f
//   %f  %f  %f                         a point, millimetres (two blanks between)
// Reading takes CR, LF and CR LF as line ends. A "Color " line starts a new chain in that colour at
// full level; an "Intensity Percent " line sets the level (0..100) of the current colour (green when
// none) and starts a new chain; a line of exactly three finite numbers (C locale) is a point, joined
// to the chain's previous point by a line; a line holding "ply" after its first character starts a
// new chain. Empty lines are skipped; other lines are counted and skipped. Before any colour line
// the colour word is 0.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Jorrin::PartFile {

inline constexpr std::string_view kFirstLine = "KST Part File";

struct Point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// "%f  %f  %f" and CR LF.
void AppendPoint(std::string& out, const Point& point);
// The three lines that open an item: "NAME-ply N", "Color NAME", "Intensity Percent %f".
void AppendItemHeader(std::string& out, const CString& partName, int item, int colour,
                      double intensityPercent);

class Sink {
public:
    virtual void Segment(const Point& from, const Point& to, DWORD colour) = 0;
    // An intensity line's value, held to 0..100.
    virtual void Intensity(double percent) = 0;

protected:
    ~Sink() = default;
};

struct ReadSummary {
    std::size_t segments = 0;
    std::size_t ignoredLines = 0;
};

ReadSummary Read(std::string_view text, Sink& sink);

// Three numbers and nothing else; false for any other line.
bool ParsePoint(std::string_view line, Point& point);

} // namespace Jorrin::PartFile

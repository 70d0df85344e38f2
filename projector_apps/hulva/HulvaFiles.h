// The text files Hulva and the LaserGuide component exchange: target lines, the target file's first
// line, the host's point export lines and the transforms file. Files are 8-bit text with CR LF line
// ends; a reader takes a line without its line end.
//
// Tolerance: lines are split into words at blanks and tabs; a numeric field is a whole word that is
// a finite decimal number, and words after the fields a line needs are ignored. A first word
// (a name) over 299 characters does not fit the readers' name field: the line is unparsable.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/Transform.h"
#include "platform/rudave/Vector.h"

#include <optional>
#include <string>
#include <string_view>

namespace hulva {

// A complete target file has this many lines: the targets, then filler lines.
inline constexpr int kTargetFileLines = 192;
inline constexpr char kTargetFillerLine[] = "0 0.0 0.0 0.0 0.0 0.0";
inline constexpr std::size_t kMaxNameLength = 299;

// "%d %f %f %f %f %f": number, the two found beam coordinates, the host's X, Y, Z.
std::string TargetLine(int number, double beamX, double beamY, const Vector& position);

// What the first line of a file given as a target file is.
enum class FirstLine {
    target,     // six fields
    hostExport, // four fields: a host point export
    unreadable,
};
FirstLine CheckFirstLine(std::string_view line);

struct ExportPoint {
    CString name;
    Vector position;
};
// A host export line: name and X, Y, Z; nothing when the line does not give the four fields.
std::optional<ExportPoint> ParseExportLine(std::string_view line);
// The name "0" at exactly the origin: a filler line of a target file.
bool IsTargetFiller(const ExportPoint& point);

// The figure-of-merit text as report lines: every line feed ends a line, empty lines stay, text
// after the last line feed is the last line.
CStringArray SplitLines(const CString& text);

// The transforms file of a target file: the component's folder, the target file's base name,
// ".transforms2.sdk.txt".
CString TransformsPath(const CString& targetFile);

// The transform of a transforms file's text: line 1 must exist and is not read; lines 2 to 4 are
// the rotation's rows, line 5 the translation, three numbers each. Nothing when a line is missing,
// not three finite numbers, or the rotation is singular (|det| < 1e-12).
std::optional<Transform> ParseTransforms(std::string_view text);

} // namespace hulva

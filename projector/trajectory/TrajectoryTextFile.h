// The trajectory text file: 8-bit lines ended by CR LF, a pose record "C:" followed by the line
// ("L:") and ellipse ("E:") records of the primitives built with that pose. Numbers are written
// as printf's "%lg" and "%08X" write them and read as sscanf reads them, always with '.' as the
// decimal point.
#pragma once

#include "geometry/math/CRotation3D.h"
#include "geometry/math/CVector3D.h"
#include "platform/win32/WinTypes.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace Quorix::Device::Projector {

class CProjectionPoint;

namespace TrajectoryTextFile {

// The longest line kept: a line reaching this many bytes before its line feed is dropped whole.
inline constexpr std::size_t kLineBuffer = 260;

// "%lg" of printf in the C locale.
std::string FormatNumber(double value);

// "C:a,b,c,x,y,z\r\n": the three angles of the rotation and the translation.
std::string PoseRecord(const Geometry::CRotation3D& rotation, const Geometry::CVector3D& translation);
// "L:..." for a line, "E:..." for an ellipse.
std::string PrimitiveRecord(const CProjectionPoint& primitive);

// Appends text at the end of the file, creating it when missing; false when it cannot be opened
// or written.
bool Append(const WCHAR* path, const std::string& text);

// The numbers of one record, fields in the order of its format.
struct Record {
    char kind = 0; // 'C', 'L' or 'E'
    std::array<double, 10> values{};
    unsigned colour = 0;
};

// The fields of a record line (without its line feed) as sscanf reads them with the record's
// format; false when the first byte names no record, fewer fields were read than the format has,
// or a value is not finite.
bool Parse(std::string_view line, Record& record);

// Calls line for every line of the file ended by a line feed (without it) that is shorter than
// kLineBuffer; false when the file cannot be opened.
bool ForEachLine(const WCHAR* path, const std::function<void(std::string_view)>& line);

} // namespace TrajectoryTextFile
} // namespace Quorix::Device::Projector

/*
 * Appends code and value lines to one growing string, each call returning the record so that calls
 * can be chained.
 */
#include "geometry/dxf/detail/DxfRecord.h"

#include <charconv>

namespace Geometry::DXF::detail {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

void appendInt(std::string& out, int value) {
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

} // namespace

DxfRecord& DxfRecord::add(int code, std::string_view value) {
    appendInt(m_text, code);
    m_text += kLineEnd;
    m_text += value;
    m_text += kLineEnd;
    return *this;
}

DxfRecord& DxfRecord::add(int code, double value) {
    // Room for the largest double in fixed notation: 309 digits, sign, point and six decimals.
    char digits[330];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    return add(code, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

// Has its own name because an int passed to add would become a double: 7 would be written as
// 7.000000.
DxfRecord& DxfRecord::addIndex(int code, int value) {
    appendInt(m_text, code);
    m_text += kLineEnd;
    appendInt(m_text, value);
    m_text += kLineEnd;
    return *this;
}

// Code 10 puts x, y and z in groups 10, 20 and 30.
DxfRecord& DxfRecord::add(int code, const CVector3D& point) {
    return add(code, point.x).add(code + 10, point.y).add(code + 20, point.z);
}

} // namespace Geometry::DXF::detail

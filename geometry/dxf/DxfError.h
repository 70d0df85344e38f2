// What the DXF reader throws when a file is not one it reads to its end: the line of the input
// and what was wrong there.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Geometry::DXF {

class DxfError : public std::runtime_error {
public:
    DxfError(std::size_t line, const std::string& what)
        : std::runtime_error("DXF line " + std::to_string(line) + ": " + what), m_line(line) {}

    // 1-based line of the group where reading stopped.
    std::size_t line() const { return m_line; }

private:
    std::size_t m_line;
};

} // namespace Geometry::DXF

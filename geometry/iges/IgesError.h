// What the IGES reader throws when a file is not one it reads: the line of the input and what was
// wrong there.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Geometry::IGS {

class IgesError : public std::runtime_error {
public:
    IgesError(std::size_t line, const std::string& what)
        : std::runtime_error("IGES line " + std::to_string(line) + ": " + what), m_line(line) {}

    // 1-based line where reading stopped (0 for the file as a whole).
    std::size_t line() const { return m_line; }

private:
    std::size_t m_line;
};

} // namespace Geometry::IGS

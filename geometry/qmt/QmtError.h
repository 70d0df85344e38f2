// What the QMT reader throws when a file is not one it reads to its end: the line of the input and
// what was wrong there.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Geometry::QMT {

class QmtError : public std::runtime_error {
public:
    QmtError(std::size_t line, const std::string& what)
        : std::runtime_error("QMT line " + std::to_string(line) + ": " + what), m_line(line) {}

    // 1-based line where reading stopped.
    std::size_t line() const { return m_line; }

private:
    std::size_t m_line;
};

} // namespace Geometry::QMT

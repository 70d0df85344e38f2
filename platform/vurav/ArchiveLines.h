// The file form of an archive tree: JSON Lines, one node per line in preorder,
//   {"node":"/0/1","name":"GCameraParameters","keys":[["c","d",50.0],["label","s","Cam A"],["n","i",4]]}
// The root's path is "/", a child's path its parent's plus its index. Key types are "i" (32-bit int),
// "d" (double, shortest round-trip text with a point or an exponent; "nan", "inf", "-inf" as texts) and
// "s" (Windows-1252 bytes shown as UTF-8); a double's precision other than -1 is a fourth element.
#pragma once

#include "platform/vurav/ZArchive.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

// A fault of an archive file, with its 1-based line.
class ArchiveLinesError : public std::runtime_error {
public:
    ArchiveLinesError(std::size_t line, const std::string& fault)
        : std::runtime_error("line " + std::to_string(line) + ": " + fault), m_line(line) {}
    std::size_t line() const { return m_line; }

private:
    std::size_t m_line;
};

// The deepest node a file may hold (the root is level 0) and the longest line.
inline constexpr std::size_t kArchiveLinesMaxDepth = 64;
inline constexpr std::size_t kArchiveLinesMaxLine = 16u << 20;

void WriteArchiveLines(std::ostream& out, const ZArchive& root);

// Reads a whole file strictly: bad JSON, a missing, duplicate or out-of-order node, a duplicate key, a
// wrong type, more than kArchiveLinesMaxDepth levels or a longer line throw ArchiveLinesError.
std::unique_ptr<ZArchive> ReadArchiveLines(std::istream& in);

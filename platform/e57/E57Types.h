// Basic types of the E57 reader (namespace e57, the API subset of the E57 library 1.1 that the
// converter calls). Strings are UTF-8 exactly as stored in the file.
#pragma once

#include <cstdint>
#include <string>

namespace e57 {

using ustring = std::string;

// The kind of a node of the XML tree. No stored format depends on these values.
enum NodeType {
    E57_STRUCTURE = 1,
    E57_VECTOR,
    E57_COMPRESSED_VECTOR,
    E57_INTEGER,
    E57_SCALED_INTEGER,
    E57_FLOAT,
    E57_STRING,
    E57_BLOB,
};

// The precision attribute of a Float node: "single" (4 bytes in a bytestream) or "double" (8).
enum FloatPrecision {
    E57_SINGLE = 1,
    E57_DOUBLE,
};

// The element type of the memory a SourceDestBuffer points to.
enum MemoryRepresentation {
    E57_INT64 = 1,
    E57_REAL64,
};

} // namespace e57

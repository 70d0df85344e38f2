// A CAD reader that parses a whole file from memory: Read loads the file and hands its bytes to
// ReadBytes, so that tests, fuzz targets and LoadFile run the same parser.
#pragma once

#include "geometry/model/IModelReader.h"

#include <string>
#include <string_view>

namespace Geometry::Model {

class MemoryModelReader : public IModelReader {
public:
    // FALSE when the file cannot be read or ReadBytes throws; entities added before stay.
    BOOL Read(const WCHAR* path, IObject3D& object) const noexcept final;

    // Adds the entities of bytes to object. Throws an exception derived from std::exception,
    // naming where and what, when bytes are not a file this reader reads to its end.
    virtual void ReadBytes(std::string_view bytes, IObject3D& object) const = 0;

protected:
    ~MemoryModelReader() = default;
};

// The whole file at a path as the system writes it (drive letters mapped); false when it cannot be
// opened or read.
[[nodiscard]] bool ReadWholeFile(const WCHAR* path, std::string& bytes);

} // namespace Geometry::Model

// A CAD reader that IObject3D::LoadFile tries on a file.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Geometry::Model {

class IObject3D;

class IModelReader {
public:
    // Opens the file, adds its entities to object through its Add operations and closes it. FALSE
    // when the file is not one this reader reads to its end; entities added before that stay.
    virtual BOOL Read(const WCHAR* path, IObject3D& object) const noexcept = 0;

protected:
    ~IModelReader() = default;
};

} // namespace Geometry::Model

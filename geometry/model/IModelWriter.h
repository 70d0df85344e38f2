// The DXF writer that IObject3D::SaveDXF hands the created file to.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Geometry::Model {

class IByteWriter;
class IObject3D;

class IModelWriter {
public:
    // Writes object into file; FALSE when a write failed.
    virtual BOOL Write(IByteWriter& file, const IObject3D& object) const noexcept = 0;

protected:
    ~IModelWriter() = default;
};

} // namespace Geometry::Model

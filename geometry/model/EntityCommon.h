// The fields every entity takes at construction, as the Add operations of IObject3D pass them.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Geometry::Model {

struct EntityCommon {
    const WCHAR* layer = nullptr;         // null: "Layer0"
    const WCHAR* group = nullptr;         // null: empty
    const WCHAR* name = nullptr;          // null: "Entity"
    const double* rotationAxis = nullptr; // x, y, z; null: (0, 0, 1)
    double rotationAngle = 0.0;           // radians
    unsigned colour = 0;                  // colour word 0xIIRRGGBB
};

} // namespace Geometry::Model

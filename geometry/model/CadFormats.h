// The readers and the writer a CObject3D uses for LoadFile and SaveDXF. Not owned: they outlive
// every object that uses them.
#pragma once

#include "geometry/model/IModelReader.h"
#include "geometry/model/IModelWriter.h"

#include <vector>

namespace Geometry::Model {

struct CadFormats {
    std::vector<const IModelReader*> readers; // tried in this order: DXF, QMT, IGES
    const IModelWriter* dxfWriter = nullptr;
};

} // namespace Geometry::Model

// The CAD formats of the projector library, wired for CObject3D: LoadFile tries the DXF, QMT and
// IGES readers in this order, SaveDXF writes through the DXF writer.
#pragma once

#include "geometry/model/CadFormats.h"
#include "geometry/model/IModelWriter.h"
#include "geometry/model/MemoryModelReader.h"

#include <span>

namespace Geometry::Cad {

struct NamedReader {
    const char* name; // "DXF", "QMT", "IGES"
    const Model::MemoryModelReader* reader;
};

// The readers in the order LoadFile tries them.
std::span<const NamedReader> CadReaders();
const Model::IModelWriter& CadDxfWriter();

// CadReaders() and CadDxfWriter() as the formats of a CObject3D.
Model::CadFormats DefaultCadFormats();

} // namespace Geometry::Cad

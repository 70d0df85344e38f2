// The DXF format of the projector library: the reader LoadFile tries first and the writer of
// SaveDXF.
//
// Tolerance: the reader is strict on structure (the file is a sequence of sections of the seven
// known names and ends with the EOF group; end of input anywhere fails) and lenient on content:
// unknown groups and entity kinds are passed over, numbers are read as far as they form a number
// (0 when none), unknown colour indices give the colour word 0x0F000000, and a SPLINE whose counts
// do not match its data is dropped. Coordinates are taken in the file's drawing units; the HEADER
// section is not read. 8-bit text (layer names, texts) is Windows-1252.
#pragma once

#include "geometry/model/IModelWriter.h"
#include "geometry/model/MemoryModelReader.h"

namespace Geometry::DXF {

class CFormat final : public Model::MemoryModelReader, public Model::IModelWriter {
public:
    // Throws DxfError when bytes are not a DXF file read to its EOF group; entities added before
    // stay in object.
    void ReadBytes(std::string_view bytes, Model::IObject3D& object) const override;
    BOOL Write(Model::IByteWriter& file, const Model::IObject3D& object) const noexcept override;
};

} // namespace Geometry::DXF

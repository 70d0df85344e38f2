// The QMT keyword-text format: nested blocks (projection, drawing, layer, group, entity) of
// polylines, each segment of which becomes a line entity. The reader LoadFile tries second.
//
// Tolerance: strict on structure (every block must end with its keyword before the input does, and
// the file level holds only ID blocks, projections and the final EOF line); lenient inside blocks,
// whose unknown lines are skipped. A data line contributes the numbers it starts with (decimal
// commas allowed) and keeps the previous values of the rest. Coordinates are taken as they stand:
// the projection scale is recorded, not applied.
#pragma once

#include "geometry/model/MemoryModelReader.h"

namespace Geometry::QMT {

class CFormat final : public Model::MemoryModelReader {
public:
    // Throws QmtError when bytes are not a QMT file read to its EOF line; lines added before stay in
    // object.
    void ReadBytes(std::string_view bytes, Model::IObject3D& object) const override;
};

} // namespace Geometry::QMT

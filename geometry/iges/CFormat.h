// The IGES format (fixed-format ASCII): the reader LoadFile tries last. Circular arcs (100), lines
// (110) and B-splines (126, as the polygon of their control points) reach the model, with the
// transformation matrices (124) and colour definitions (314) they name; every other entity type is
// read from the directory and otherwise ignored.
//
// Tolerance: strict on the record structure (80-column records, section letters, sequence numbers,
// the counts of the T record, an even directory, parameter records that belong to an entry); lenient
// on content: parameters missing from an entity keep their defaults, parameter records beyond an
// entry's line count or out of order are ignored, colour and transformation pointers that name no
// entity of the right type mean the default colour and no transformation. Coordinates are used as
// they stand, whatever the scale and units of the global section. The parameter delimiter is module
// state (ParameterDelimiter.h).
#pragma once

#include "geometry/model/MemoryModelReader.h"

namespace Geometry::IGS {

class CFormat final : public Model::MemoryModelReader {
public:
    // Throws IgesError when the records are malformed; nothing is added then, since conversion
    // starts only after the whole file was read.
    void ReadBytes(std::string_view bytes, Model::IObject3D& object) const override;
};

} // namespace Geometry::IGS

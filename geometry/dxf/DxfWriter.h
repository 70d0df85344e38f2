// Writes a 3D object as a small ASCII DXF file: a HEADER section holding only a comment, an empty
// TABLES section and an ENTITIES section with one record per line, circle, arc, text and
// rectangle (points and splines write nothing). No layer table, header variables, handles or
// blocks; coordinates in the model's units; lines end with CR LF.
//
// Orientation. An entity turned by its rotation (axis, angle) lies in the plane whose normal N is
// the rotation's image of z; N is written as the extrusion (210-230) when it is not (0, 0, 1).
// Lines are world coordinates in DXF and are written as stored. Circle and arc centres and
// rectangle corners are written in the object coordinate system of N (DXF's arbitrary axis
// algorithm), and arc angles get the in-plane turn of the rotation against that system, so that
// every entity reads back where it was. Rectangles are written with their turned corners. A text's
// axis is its own normal and its angle the rotation in group 50, as the reader gives them.
#pragma once

#include "geometry/model/IByteWriter.h"
#include "geometry/model/IObject3D.h"
#include "platform/win32/WinTypes.h"

namespace Geometry::DXF {

class DxfWriter {
public:
    // Writes object from the file's current position. After the first failed write nothing more is
    // written (the trailer neither) and the result is FALSE.
    static BOOL write(Model::IByteWriter& file, const Model::IObject3D& object) noexcept;
};

} // namespace Geometry::DXF

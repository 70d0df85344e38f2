// A projection as callers see it: an ordered list of line and elliptical arc primitives in world
// coordinates, each with a colour word 0xIIRRGGBB. The order of the operations is part of the
// contract. Results of type BOOL are non-zero on success; a refusal changes nothing (except that
// AddRectangle keeps the sides it added before one failed). A rotation argument is copied; null
// stands for the identity.
#pragma once

#include "geometry/math/CRotation3D.h"
#include "geometry/model/IObject3D.h"
#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector {

class ICalibration;

class IProjection {
public:
    // The strokes of one character of the built-in stroke font, centred at (x, y, z); always 1.
    virtual BOOL AddCharacter(char c, double x, double y, double z, double height, unsigned colour,
                              const Geometry::CRotation3D* rotation) = 0;
    // AddEllipse with both radii equal.
    virtual BOOL AddCircle(double x, double y, double z, double radius, double startAngle, double sweepAngle,
                           unsigned colour, const Geometry::CRotation3D* rotation) = 0;
    // Appends an ellipse, reversed when its end lies strictly nearer the end of the last primitive
    // (the origin when empty) than its start. 0 for a radius of exactly 0 or |sweep| > 2 pi.
    virtual BOOL AddEllipse(double x, double y, double z, double radiusA, double radiusB, double startAngle,
                            double sweepAngle, unsigned colour, const Geometry::CRotation3D* rotation) = 0;
    // Appends a line; 0 when its ends are equal (closer than 1e-9).
    virtual BOOL AddLine(double x1, double y1, double z1, double x2, double y2, double z2,
                         unsigned colour) = 0;
    // The entities of a CAD object, all of them when layer is null, else those of that layer (and
    // of that group when group is not null too). 1 when every primitive tried was added.
    virtual BOOL AddObject3D(Geometry::Model::IObject3D* object, const WCHAR* layer, const WCHAR* group) = 0;
    // The four sides of a rectangle centred at (x, y, z); 0 unless width and height are above 0.
    virtual BOOL AddRectangle(double x, double y, double z, double width, double height, unsigned colour,
                              const Geometry::CRotation3D* rotation) = 0;
    // Lays out an 8-bit text with the stroke font, the first character centred at (x, y, z); the
    // advance is stored in width when it is not null. 0 for a null or empty text or height < 0.
    virtual BOOL AddText(const char* text, double x, double y, double z, double height, unsigned colour,
                         const Geometry::CRotation3D* rotation, double* width) = 0;
    // Destroys every primitive.
    virtual void Clear() = 0;
    virtual unsigned GetCount() const = 0;
    // Destroys the projection with its primitives.
    virtual void Release() = 0;
    // Copies every primitive into one of the n targets: mode 0 in blocks by order, mode 1 by the
    // projectors' positions taken from the n calibrations.
    virtual BOOL Distribute(IProjection** targets, ICalibration** calibrations, unsigned n, int mode) = 0;

protected:
    // Projections are destroyed through Release.
    virtual ~IProjection() = default;
};

} // namespace Quorix::Device::Projector

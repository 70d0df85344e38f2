// A named 3D object owning an ordered list of entities, as callers see it. The order of the
// operations is part of the contract.
//
// Add operations take the layer, group and name first (null gives "Layer0", "" and "Entity") and
// the colour word 0xIIRRGGBB last; vectors are three doubles x, y, z, a null position is
// (0, 0, 0) and a null axis (0, 0, 1); angles are radians. Each returns the new entity, which the
// object owns, or null when memory ran out.
#pragma once

#include "geometry/model/IEntity3D.h"
#include "platform/win32/WinTypes.h"

namespace Geometry::Model {

class CEntity3D;

class IObject3D {
public:
    virtual IEntity3D* AddArc(const WCHAR* layer, const WCHAR* group, const WCHAR* name,
                              const double centre[3], const double axis[3], double rotationAngle,
                              double radius, double startAngle, double sweepAngle, unsigned colour) = 0;
    virtual IEntity3D* AddCircle(const WCHAR* layer, const WCHAR* group, const WCHAR* name,
                                 const double centre[3], const double axis[3], double rotationAngle,
                                 double radius, unsigned colour) = 0;
    // Reads a CAD file into the object with the first reader that accepts it (DXF, QMT, IGES).
    // Returns the entity count before the call: the file's entities are those from that index on.
    // Entities a refusing reader added before it gave up stay in the object.
    virtual unsigned LoadFile(const WCHAR* path) = 0;
    virtual IEntity3D* AddLine(const WCHAR* layer, const WCHAR* group, const WCHAR* name,
                               const double start[3], const double end[3], const double axis[3],
                               double rotationAngle, unsigned colour) = 0;
    virtual IEntity3D* AddPoint(const WCHAR* layer, const WCHAR* group, const WCHAR* name,
                                const double position[3], const double axis[3], double rotationAngle,
                                unsigned colour) = 0;
    virtual IEntity3D* AddRectangle(const WCHAR* layer, const WCHAR* group, const WCHAR* name,
                                    const double centre[3], const double axis[3], double rotationAngle,
                                    double width, double height, unsigned colour) = 0;
    // flags is accepted and not used. The entity holds no spline when degree or controlPointCount
    // is 0 or the B-spline refuses the sizes or knots.
    virtual IEntity3D* AddSpline(const WCHAR* layer, const WCHAR* group, const WCHAR* name, unsigned flags,
                                 unsigned degree, const double* knots, unsigned knotCount,
                                 const double* controlPoints, unsigned controlPointCount,
                                 const double axis[3], double rotationAngle, unsigned colour) = 0;
    // The text becomes the entity name.
    virtual IEntity3D* AddString(const WCHAR* layer, const WCHAR* group, const WCHAR* text,
                                 const double position[3], const double axis[3], double rotationAngle,
                                 double height, unsigned colour) = 0;
    // Destroys every entity.
    virtual void Clear() = 0;
    // The index-th entity in insertion order; null when index >= GetCount().
    virtual IEntity3D* GetEntity(unsigned index) const = 0;
    virtual const WCHAR* GetName() const = 0;
    virtual unsigned GetCount() const = 0;
    // Destroys the object and its entities.
    virtual void Release() = 0;
    // Unlinks and destroys the entity; FALSE when it is null or not in this object.
    virtual BOOL RemoveEntity(IEntity3D* entity) = 0;
    // Writes the object as DXF to path, replacing an existing file; with skipWrite an empty file.
    // FALSE when the file cannot be created or the writer fails.
    virtual BOOL SaveDXF(const WCHAR* path, bool skipWrite) = 0;

protected:
    virtual ~IObject3D() = default;

public:
    // Appends an entity built on the heap and takes ownership of it; returns it, or null (and
    // nothing added) for null.
    virtual IEntity3D* AddEntity(CEntity3D* entity) = 0;
};

} // namespace Geometry::Model

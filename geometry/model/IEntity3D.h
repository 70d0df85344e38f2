// One entity of a 3D object as callers see it. The order of the operations is part of the
// contract. Callers reach the kind's own interface (entity3d/I*.h) by a checked downcast chosen
// by GetType.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Geometry::Model {

// Kind codes of GetType.
enum EntityType : BYTE {
    kPoint = 1,
    kLine = 2,
    kCircle = 3,
    kRectangle = 4,
    kString = 5,
    kArc = 6,
    kSpline = 7,
};

class IEntity3D {
public:
    // Colour word 0xIIRRGGBB (intensity, red, green, blue).
    virtual unsigned GetColor() const = 0;
    virtual const WCHAR* GetGroup() const = 0;
    virtual const WCHAR* GetLayer() const = 0;
    // For a string entity, the text.
    virtual const WCHAR* GetName() const = 0;
    // Copies the axis of the entity's plane rotation; nothing for a null out.
    virtual void GetRotationAxis(double out[3]) const = 0;
    // Rotation about the axis, radians.
    virtual double GetRotationAngle() const = 0;
    virtual BYTE GetType() const = 0;
    // Returns colour.
    virtual unsigned SetColor(unsigned colour) = 0;
    // Keeps at most 255 characters; a null name changes nothing.
    virtual void SetName(const WCHAR* name) = 0;
    // Nothing for a null in; returns in.
    virtual const double* SetRotationAxis(const double in[3]) = 0;
    virtual void SetRotationAngle(double angle) = 0;

protected:
    IEntity3D() = default;
    IEntity3D(const IEntity3D&) = default;
    IEntity3D& operator=(const IEntity3D&) = default;
    // Entities are destroyed by their object, never through this interface.
    ~IEntity3D() = default;
};

} // namespace Geometry::Model

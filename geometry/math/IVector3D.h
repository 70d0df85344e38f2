// A 3D vector as handed to outside callers. The order of the operations is part of the contract.
#pragma once

namespace Geometry {

class IVector3D {
public:
    // sqrt(x*x + y*y + z*z)
    virtual double Length() const = 0;
    virtual double GetX() const = 0;
    virtual double GetY() const = 0;
    virtual double GetZ() const = 0;
    // Destroys a vector that the library created on the heap.
    virtual void Release() = 0;
    virtual void SetX(double x) = 0;
    virtual void SetY(double y) = 0;
    virtual void SetZ(double z) = 0;

protected:
    IVector3D() = default;
    IVector3D(const IVector3D&) = default;
    IVector3D& operator=(const IVector3D&) = default;
    // Not virtual: objects are destroyed through Release, never through this interface.
    ~IVector3D() = default;
};

} // namespace Geometry

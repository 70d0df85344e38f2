// One primitive of a projection: a link of the projection's list with a colour word and the points
// that define it. Lines and ellipses derive from it.
#pragma once

#include "geometry/math/CVector3D.h"
#include "platform/win32/WinTypes.h"

#include <memory>

namespace Quorix::Device::Projector {

// Kind codes of CProjectionPoint::Kind.
enum PrimitiveKind : BYTE {
    kLinePrimitive = 1,
    kEllipsePrimitive = 2,
};

class CProjectionPoint {
public:
    CProjectionPoint(const CProjectionPoint&) = delete;
    CProjectionPoint& operator=(const CProjectionPoint&) = delete;
    virtual ~CProjectionPoint() = default;

    // Turns the direction in which the primitive is traced.
    virtual void Reverse() = 0;
    // The world point where tracing begins; FALSE (out untouched) when the points are missing.
    virtual BOOL GetStart(Geometry::CVector3D& out) const = 0;
    // The world point where tracing ends; FALSE (out untouched) when the points are missing.
    virtual BOOL GetEnd(Geometry::CVector3D& out) const = 0;

    BYTE Kind() const { return m_kind; }
    unsigned Colour() const { return m_colour; }
    const Geometry::CVector3D* Points() const { return m_points.get(); }
    unsigned PointCount() const { return m_points ? m_pointCount : 0; }
    // Written and read only by the path builder that merges consecutive lines.
    double JoinCosine() const { return m_joinCosine; }
    void SetJoinCosine(double cosine) { m_joinCosine = cosine; }

    // The next primitive of the owning projection; null at the end.
    CProjectionPoint* Next() const { return m_next; }
    void SetNext(CProjectionPoint* next) { m_next = next; }

protected:
    // pointCount points, all (0, 0, 0); none when memory ran out.
    CProjectionPoint(BYTE kind, unsigned colour, unsigned pointCount);

    Geometry::CVector3D* MutablePoints() { return m_points.get(); }

private:
    CProjectionPoint* m_next = nullptr;
    BYTE m_kind;
    unsigned m_colour;
    std::unique_ptr<Geometry::CVector3D[]> m_points;
    unsigned m_pointCount;
    double m_joinCosine = 0.0;
};

} // namespace Quorix::Device::Projector

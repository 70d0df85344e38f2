// The projection: a singly linked list of primitives in insertion order, with a tail pointer so
// that appending takes constant time. It owns its primitives.
#pragma once

#include "geometry/model/entity3d/ISpline.h"
#include "projector/projection/CProjectionPoint.h"
#include "projector/projection/IProjection.h"

namespace Quorix::Device::Projector {

class CProjection final : public IProjection {
public:
    CProjection() = default;
    CProjection(const CProjection&) = delete;
    CProjection& operator=(const CProjection&) = delete;
    ~CProjection() override;

    BOOL AddCharacter(char c, double x, double y, double z, double height, unsigned colour,
                      const Geometry::CRotation3D* rotation) override;
    BOOL AddCircle(double x, double y, double z, double radius, double startAngle, double sweepAngle,
                   unsigned colour, const Geometry::CRotation3D* rotation) override;
    BOOL AddEllipse(double x, double y, double z, double radiusA, double radiusB, double startAngle,
                    double sweepAngle, unsigned colour, const Geometry::CRotation3D* rotation) override;
    BOOL AddLine(double x1, double y1, double z1, double x2, double y2, double z2, unsigned colour) override;
    BOOL AddObject3D(Geometry::Model::IObject3D* object, const WCHAR* layer, const WCHAR* group) override;
    BOOL AddRectangle(double x, double y, double z, double width, double height, unsigned colour,
                      const Geometry::CRotation3D* rotation) override;
    BOOL AddText(const char* text, double x, double y, double z, double height, unsigned colour,
                 const Geometry::CRotation3D* rotation, double* width) override;
    void Clear() override;
    unsigned GetCount() const override { return m_count; }
    void Release() override;
    BOOL Distribute(IProjection** targets, ICalibration** calibrations, unsigned n, int mode) override;

    // The first primitive; walk on with CProjectionPoint::Next. Null when empty.
    const CProjectionPoint* First() const { return m_first; }
    CProjectionPoint* First() { return m_first; }
    // Unlinks and destroys the successor of primitive (one of this projection's), keeping the
    // count and the end of the list right; nothing when it has none.
    void DestroyNext(CProjectionPoint& primitive);

private:
    BOOL AddLine(const Geometry::CVector3D& start, const Geometry::CVector3D& end, unsigned colour);
    // The lines between the spline's consecutive samples, each sample turned by r about the origin.
    bool AddSpline(const Geometry::Model::Entity3D::ISpline& spline, const Geometry::CRotation3D& r,
                   unsigned colour);
    void Append(CProjectionPoint* primitive);

    CProjectionPoint* m_first = nullptr;
    CProjectionPoint* m_last = nullptr;
    unsigned m_count = 0;
};

} // namespace Quorix::Device::Projector

// The fields every entity has; the kinds in entity3d/ add their own. Entities live in the list
// of the CObject3D that owns them.
#pragma once

#include "geometry/math/CVector3D.h"
#include "geometry/model/EntityCommon.h"
#include "geometry/model/IEntity3D.h"
#include "geometry/model/NameField.h"

namespace Geometry::Model {

class CEntity3D : public virtual IEntity3D {
public:
    CEntity3D(const CEntity3D&) = delete;
    CEntity3D& operator=(const CEntity3D&) = delete;
    virtual ~CEntity3D() = default;

    unsigned GetColor() const override { return m_colour; }
    const WCHAR* GetGroup() const override { return m_group.c_str(); }
    const WCHAR* GetLayer() const override { return m_layer.c_str(); }
    const WCHAR* GetName() const override { return m_name.c_str(); }
    void GetRotationAxis(double out[3]) const override;
    double GetRotationAngle() const override { return m_rotationAngle; }
    BYTE GetType() const override { return m_type; }
    unsigned SetColor(unsigned colour) override;
    void SetName(const WCHAR* name) override;
    const double* SetRotationAxis(const double in[3]) override;
    void SetRotationAngle(double angle) override { m_rotationAngle = angle; }

    // The link of the owning object's list; null at the end.
    CEntity3D* next() const { return m_next; }
    void setNext(CEntity3D* next) { m_next = next; }

protected:
    CEntity3D(EntityType type, const EntityCommon& common);

private:
    CEntity3D* m_next = nullptr;
    NameField m_name;
    NameField m_layer;
    NameField m_group;
    EntityType m_type;
    unsigned m_colour;
    CVector3D m_rotationAxis;
    double m_rotationAngle; // radians
};

} // namespace Geometry::Model

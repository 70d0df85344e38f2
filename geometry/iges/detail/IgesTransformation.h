// The transformation matrix entity (124) an IGES entity names: p' = R p + T. Without one, or when
// its pointer names no 124 entity, R is the identity and T zero.
#pragma once

#include "geometry/iges/detail/IgesDirectory.h"
#include "geometry/math/CRotation3D.h"

namespace Geometry::IGS::detail {

struct IgesTransformation {
    bool present = false;
    CRotation3D rotation;  // R11 .. R33, the identity where parameters are missing
    CVector3D translation; // T1, T2, T3

    static IgesTransformation of(const CEntity& entity, const IgesDirectory& directory);

    CVector3D apply(const CVector3D& p) const { return present ? rotation * p + translation : p; }
    // Orientation of a converted entity: GetAxis and GetAngle of R; (0, 0, 1) and 0 without one.
    CVector3D axis() const { return present ? rotation.axis() : CVector3D(0, 0, 1); }
    double angle() const { return present ? rotation.GetAngle() : 0.0; }
};

} // namespace Geometry::IGS::detail

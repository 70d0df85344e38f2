/*
 * Builds an entity's transformation from the 124 entity it points to. With no pointer, or one that
 * names no such entity, the default object is returned with present still false.
 */
#include "geometry/iges/detail/IgesTransformation.h"

namespace Geometry::IGS::detail {

IgesTransformation IgesTransformation::of(const CEntity& entity, const IgesDirectory& directory) {
    IgesTransformation t;
    const CEntity* m = entity.transformation > 0 ? directory.find(entity.transformation, 124) : nullptr;
    if (m == nullptr) {
        return t;
    }
    // Parameters R11, R12, R13, T1, R21, ..., T3 after the type number.
    const auto row = [m](int i, double x, double y, double z) {
        // Each row takes four parameters, so row 1 reads 5, 6 and 7, and its translation is 8.
        return CVector3D(m->value(4 * i + 1, x), m->value(4 * i + 2, y), m->value(4 * i + 3, z));
    };
    t.present = true;
    // The fallbacks are the rows of the identity matrix, used for parameters the entity lacks.
    t.rotation = CRotation3D(CMatrix3Dx3D(row(0, 1, 0, 0), row(1, 0, 1, 0), row(2, 0, 0, 1)));
    t.translation = CVector3D(m->value(4), m->value(8), m->value(12));
    return t;
}

} // namespace Geometry::IGS::detail

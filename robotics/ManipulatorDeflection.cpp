/*
 * Copies, compares, archives and clears a load's mass and centre of gravity; the archive record is
 * a version byte followed by those two, in the same order both ways.
 */
#include "robotics/ManipulatorDeflection.h"

#include "platform/mfc/CArchive.h"

IMPLEMENT_SERIAL(ManipulatorDeflection, CObject, 0)

ManipulatorDeflection& ManipulatorDeflection::operator=(const ManipulatorDeflection& other) {
    mass = other.mass;
    centerOfGravity = other.centerOfGravity;
    return *this;
}

bool ManipulatorDeflection::operator==(const ManipulatorDeflection& o) const {
    return mass == o.mass && centerOfGravity == o.centerOfGravity;
}

void ManipulatorDeflection::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE{1} << mass;
        centerOfGravity.Serialize(ar);
        return;
    }
    BYTE version = 0;
    ar >> version;
    // A record of version 0 holds nothing more, so mass and centre keep their earlier values.
    if (version >= 1) {
        ar >> mass;
        centerOfGravity.Serialize(ar);
    }
}

void ManipulatorDeflection::Clear() {
    mass = 0.0;
    centerOfGravity.Zero();
}

/*
 * Archives a 2D point, x before y in both directions.
 */
#include "platform/rudave/Vector2D.h"

#include "platform/mfc/CArchive.h"

void Vector2D::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << x << y;
    } else {
        ar >> x >> y;
    }
}

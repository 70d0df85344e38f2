/*
 * Stores and loads a numbered point, base record first, and both directions must keep that order.
 */
#include "projector_apps/feskar/files/LPTProjPoint.h"

#include "platform/mfc/CArchive.h"

IMPLEMENT_SERIAL(LPTProjPoint, ProjectorPointAndNormal, 0)

void LPTProjPoint::Serialize(CArchive& ar) {
    ProjectorPointAndNormal::Serialize(ar);
    if (ar.IsStoring()) {
        ar << BYTE{0} << m_number << name;
        return;
    }
    BYTE version = 0;
    ar >> version >> m_number >> name;
}

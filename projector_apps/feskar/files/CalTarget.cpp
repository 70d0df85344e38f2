/*
 * Stores and loads one calibration target, with both directions sharing a single list of its real
 * values.
 */
#include "projector_apps/feskar/files/CalTarget.h"

#include "platform/mfc/CArchive.h"

IMPLEMENT_SERIAL(CalTarget, CObject, 0)

void CalTarget::Serialize(CArchive& ar) {
    // The order of these addresses is the order in the archive, so a moved entry would load into
    // the wrong member.
    double* const reals[] = {&m_x,          &m_y,          &m_z,          &m_further[0],
                             &m_further[1], &m_further[2], &m_further[3], &m_further[4]};
    if (ar.IsStoring()) {
        ar << BYTE{0} << m_laserNumber << m_number << m_name;
        for (const double* value : reals) {
            ar << *value;
        }
        return;
    }
    BYTE version = 0;
    ar >> version >> m_laserNumber >> m_number >> m_name;
    for (double* value : reals) {
        ar >> *value;
    }
}

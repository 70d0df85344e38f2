#include "projector_apps/common/FilterSettings.h"

#include "platform/mfc/CArchive.h"

IMPLEMENT_SERIAL(FilterSettings, CObject, 0)

void FilterSettings::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE{0} << m_filterType << m_minAngle << m_numPoints << m_minDistance << m_fifthValue;
        return;
    }
    // Read whole before anything changes, so a short record leaves the settings as they were.
    BYTE version = 0;
    FilterSettings read;
    ar >> version >> read.m_filterType >> read.m_minAngle >> read.m_numPoints >> read.m_minDistance >>
        read.m_fifthValue;
    m_filterType = read.m_filterType;
    m_minAngle = read.m_minAngle;
    m_numPoints = read.m_numPoints;
    m_minDistance = read.m_minDistance;
    m_fifthValue = read.m_fifthValue;
}

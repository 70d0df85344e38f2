// Which ply filter a projector program runs on the geometry of the host, and its values.
// Archive record (33 bytes): BYTE version (0 written, any read), int m_filterType, double
// m_minAngle, int m_numPoints, double m_minDistance, double m_fifthValue.
#pragma once

#include "platform/mfc/CObject.h"

class FilterSettings : public CObject {
    DECLARE_SERIAL(FilterSettings)
public:
    enum Type { kNone = 0, kMinAngle = 1, kNumPoints = 2, kMinDistance = 3 };

    void Serialize(CArchive& ar) override;

    int m_filterType = kNone;
    double m_minAngle = 12.0;   // degrees
    int m_numPoints = 20;       // used as unsigned
    double m_minDistance = 2.0; // in the units of the points filtered
    double m_fifthValue = 0.05; // carried in the record only
};

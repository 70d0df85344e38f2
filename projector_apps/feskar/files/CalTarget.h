// One calibration target of an LPT tool. Archive record: BYTE version (0 written, any read), int
// m_laserNumber, int m_number, CString m_name, then the doubles x, y, z and the five further values.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

class CalTarget : public CObject {
    DECLARE_SERIAL(CalTarget)
public:
    void Serialize(CArchive& ar) override;
    void AssertValid() const {}
    void Dump() const {}

    int m_laserNumber = 1;
    int m_number = 1;
    CString m_name;
    double m_x = 0.0; // in the units of the Operator's job
    double m_y = 0.0;
    double m_z = 0.0;
    double m_further[5] = {0.0, 0.0, 1.0, 1.0, 1.0}; // carried in the record; nothing reads them
};

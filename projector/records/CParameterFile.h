// A bare DSP block of any length, such as the first words of a memory area or a whole memory dump.
#pragma once

#include "projector/records/CParameterDSP.h"

#include <vector>

namespace Quorix::Port {

class CParameterFile : public CParameterDSP {
public:
    // length zero bytes.
    explicit CParameterFile(DWORD length) : CParameterDSP(length), m_data(length) {}

    BYTE* GetData() override { return m_data.data(); }
    // The length word N.
    virtual LONG GetLength() const { return GetLengthWord(); }

private:
    std::vector<BYTE> m_data;
};

} // namespace Quorix::Port

// A numbered projector point of an LPT ply. Archive record: the record of ProjectorPointAndNormal,
// then BYTE version (0 written, any read), int m_number, CString name (the name once more).
#pragma once

#include "platform/hostlink/ProjectorPackets.h"

class LPTProjPoint : public ProjectorPointAndNormal {
    DECLARE_SERIAL(LPTProjPoint)
public:
    void Serialize(CArchive& ar) override;
    void AssertValid() const {}
    void Dump() const {}

    int m_number = 1;
};

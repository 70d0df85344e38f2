// A fixed block of up to 50,000 points: one allocation, filled in place.
#pragma once

#include "CObject.h"
#include "tvxE57Point.h"

class tvxE57PointBlock : public CObject {
    DECLARE_SERIAL(tvxE57PointBlock)

public:
    static constexpr LONG kCapacity = 50000;

    LONG m_count = 0;
    tvxE57Point m_points[kCapacity];

    // BYTE 0, int32 count, then count points. A stored count outside 0..50,000 is a malformed
    // archive.
    void Serialize(CArchive& ar) override;
};

// A block of up to 50,000 points. Its memory follows the points it holds: a block being filled grows
// in a few steps up to exactly 50,000 points, a loaded block holds only the points that arrived.
#pragma once

#include "platform/mfc/CObject.h"
#include "pointcloud/records/tvxE57Point.h"

#include <vector>

class tvxE57PointBlock : public CObject {
    DECLARE_SERIAL(tvxE57PointBlock)

public:
    static constexpr LONG kCapacity = 50000;

    LONG Count() const { return static_cast<LONG>(m_points.size()); }
    bool IsFull() const { return m_points.size() >= kCapacity; }
    // Appends a point with its constructed values; the block must not be full. The point stays
    // where it is until the next one is appended.
    tvxE57Point* NewPoint() {
        if (m_points.size() == m_points.capacity()) {
            grow();
        }
        return &m_points.emplace_back();
    }

    // BYTE 0, int32 count, then count points. A stored count outside 0..50,000 is a malformed
    // archive; loading grows the block with the points actually read.
    void Serialize(CArchive& ar) override;

    std::vector<tvxE57Point> m_points;

private:
    void grow();
};

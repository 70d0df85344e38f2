// A group of up to 5,000 point records (not written by the conversions).
#pragma once

#include "platform/mfc/CObject.h"
#include "pointcloud/records/tvxE57DataHeader.h"
#include "pointcloud/records/tvxE57PointRecord.h"

#include <array>
#include <memory>

class tvxE57PointGroup : public CObject {
    DECLARE_SERIAL(tvxE57PointGroup)

public:
    static constexpr LONG kCapacity = 5000;
    using Records = std::array<tvxE57PointRecord, kCapacity>;

    tvxE57PointGroup() : m_records(std::make_shared<Records>()) {}

    LONG m_value = 0;                   // carried, not interpreted
    tvxE57DataHeader m_header;          // not archived
    std::shared_ptr<Records> m_records; // shared with copies of the group
    LONG m_count = 0;

    // BYTE 0, the int32, the count, then count records. A stored count outside 0..5,000 is a
    // malformed archive.
    void Serialize(CArchive& ar) override;
};

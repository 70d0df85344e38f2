// The point fields of one E57 scan: which fields are read (position, invalid states, colour or
// intensity), their chunk buffers, the colour scaling, and how a chunk of points is stored.
#pragma once

#include "platform/e57/E57Format.h"
#include "pointcloud/conversion/PointTransform.h"
#include "pointcloud/convertedfile/ScanRecordWriter.h"
#include "pointcloud/records/tvxE57FileNames.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvx {

struct ConversionCounters {
    std::int64_t total = 0; // points of all scans of the file
    std::int64_t valid = 0; // positions accepted
    std::int64_t invalidState1 = 0;
    std::int64_t invalidState2 = 0;
    std::int64_t otherInvalidState = 0;
    std::int64_t read = 0; // points read so far, valid or not
};

class E57ScanPoints {
public:
    static constexpr std::size_t kChunkSize = 5000;

    // Chooses the fields from the points' prototype and the request's options; the header gives
    // the colour and intensity limits.
    E57ScanPoints(e57::ImageFile& file, const e57::StructureNode& scan, const tvxE57DataHeader& header,
                  const tvxE57FileNames& names);

    // 1 colour, 2 intensity, 0 neither.
    LONG ColorMode() const;
    std::vector<e57::SourceDestBuffer>& Buffers() { return m_buffers; }

    // Filters, colours and transforms the first n points of the buffers into the scan's cloud.
    void Store(std::size_t n, const ScanTransform& transform, ScanRecordWriter& scan,
               ConversionCounters& counters);

private:
    enum class Position { none, cartesian, spherical };
    enum class Attribute { none, colour, intensity };

    // A chunk buffer of doubles or 64-bit integers for the field, scaled when the field is a
    // scaled integer.
    template <class T>
    void addBuffer(e57::ImageFile& file, const e57::StructureNode& prototype, const char* name,
                   std::vector<T>& into);

    Position m_position = Position::none;
    Attribute m_attribute = Attribute::none;
    bool m_hasPositionState = false;
    bool m_hasAttributeInvalid = false;
    bool m_squareRoot = false;
    double m_minimum[3] = {0, 0, 0}; // colour channels, or intensity in [0]
    double m_range[3] = {1, 1, 1};

    std::vector<double> m_position0, m_position1, m_position2; // x y z, or range azimuth elevation
    std::vector<double> m_value0, m_value1, m_value2;          // red green blue, or intensity
    std::vector<std::int64_t> m_positionState, m_attributeInvalid;
    std::vector<e57::SourceDestBuffer> m_buffers;
};

} // namespace tvx

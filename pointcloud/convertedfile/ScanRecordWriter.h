// When a scan's points are written: the rules both conversions follow for one scan.
//
// The scan's cloud holds the scan's data header as its only header. After each unit of reading
// (a chunk of points, a line) the caller reports how many source points it read, valid or not;
// once 10,000,000 or more have been read since the scan started or since the last write, the
// cloud is written and its blocks are freed (the header stays), so memory stays bounded. At the
// end of the scan the cloud is written once more when it holds at least one point.
#pragma once

#include "ConvertedFileWriter.h"
#include "tvxE57PointCloud.h"

#include <cstdint>
#include <memory>

namespace tvx {

class ScanRecordWriter {
public:
    static constexpr std::int64_t kIntermediateWritePoints = 10'000'000;

    ScanRecordWriter(ConvertedFileWriter& file, std::unique_ptr<tvxE57DataHeader> header);

    // The next point to fill (see tvxE57PointCloud::NewPointRecord).
    tvxE57Point* NewPoint() { return m_cloud.NewPointRecord(); }

    // Counts source points read; writes an intermediate record when the threshold is reached.
    void PointsRead(std::int64_t count);

    // End of the scan: writes the cloud when it holds a point.
    void Finish();

    const tvxE57PointCloud& Cloud() const { return m_cloud; }
    // The scan's data header, owned by the cloud.
    tvxE57DataHeader& Header() { return *m_cloud.Headers().front(); }

private:
    ConvertedFileWriter& m_file;
    tvxE57PointCloud m_cloud;
    std::int64_t m_readSinceWrite = 0;
};

} // namespace tvx

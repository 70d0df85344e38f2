// When a scan's points are written: the rules both conversions follow for one scan.
//
// The scan's records carry the scan's data header. After each unit of reading (a chunk of points,
// a line) the caller reports how many source points it read, valid or not; once 10,000,000 or more
// have been read since the scan started or since the last write, the record is ended and the next
// points start a new one (the header stays). At the end of the scan the record is ended once more
// when it holds at least one point.
//
// Only one block is held in memory: a full block goes to the file when the next point needs room,
// so memory does not grow with the scan. A scan abandoned without Finish (an error) leaves no part
// of its unfinished record in the file.
#pragma once

#include "pointcloud/convertedfile/ConvertedFileWriter.h"
#include "pointcloud/records/tvxE57PointBlock.h"
#include "pointcloud/records/tvxE57PointCloud.h"

#include <cstdint>
#include <memory>

namespace tvx {

class ScanRecordWriter {
public:
    static constexpr std::int64_t kIntermediateWritePoints = 10'000'000;

    ScanRecordWriter(ConvertedFileWriter& file, std::unique_ptr<tvxE57DataHeader> header);
    ScanRecordWriter(const ScanRecordWriter&) = delete;
    ScanRecordWriter& operator=(const ScanRecordWriter&) = delete;
    ~ScanRecordWriter();

    // The next point to fill; it holds its constructed values until filled.
    tvxE57Point* NewPoint() {
        if (m_block.IsFull()) {
            writeBlock();
        }
        return m_block.NewPoint();
    }

    // Counts source points read; ends the record when the threshold is reached.
    void PointsRead(std::int64_t count);

    // End of the scan: ends the record when it holds a point.
    void Finish();

    // The scan's data header, written with every record of the scan.
    tvxE57DataHeader& Header() { return *m_lead.Headers().front(); }

private:
    void writeBlock();
    void endRecord();

    ConvertedFileWriter& m_file;
    tvxE57PointCloud m_lead; // the header only; blocks go through m_block
    tvxE57PointBlock m_block;
    std::int64_t m_readSinceWrite = 0;
};

} // namespace tvx

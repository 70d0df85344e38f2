// Converts an E57 file into a converted point-cloud file: the schema from the file's format name
// and version, then per scan its data header and its valid points, transformed by the scan's pose
// and coloured from colour or intensity. Runs on the dialog's thread and keeps the dialog alive by
// dispatching messages after every chunk and every scan.
#pragma once

#include "platform/e57/E57Format.h"
#include "pointcloud/brivo/E57ScanPoints.h"
#include "pointcloud/conversion/ConversionRun.h"
#include "pointcloud/convertedfile/ScanRecordWriter.h"
#include "pointcloud/records/tvxE57FileNames.h"

#include <cstdint>

namespace tvx {

class E57Conversion : public ConversionRun {
public:
    E57Conversion(ConversionDisplay& display, const tvxE57FileNames& names);

    // Fills the header from one scan; errors raise e57::E57Exception.
    bool ReadScanHeader(const e57::StructureNode& scan, tvxE57DataHeader& header);
    // Reads one scan's points into its records; false only when the scan has no point.
    bool ReadScanPoints(tvxE57DataHeader& header, ScanRecordWriter& records, const e57::StructureNode& scan,
                        e57::ImageFile& file);

    const ConversionCounters& Counters() const { return m_counters; }

private:
    // Everything between opening the source and closing it.
    Outcome Convert(ConvertedFileWriter& output) override;
    Outcome convertScans(ConvertedFileWriter& output);
    ConversionProgress CurrentProgress() const override;

    ConversionCounters m_counters;
};

} // namespace tvx

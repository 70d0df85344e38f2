// Converts an E57 file into a converted point-cloud file: the schema from the file's format name
// and version, then per scan its data header and its valid points, transformed by the scan's pose
// and coloured from colour or intensity. Runs on the dialog's thread and keeps the dialog alive by
// dispatching messages after every chunk and every scan.
#pragma once

#include "ConversionDisplay.h"
#include "E57Format.h"
#include "E57ScanPoints.h"
#include "ScanRecordWriter.h"
#include "tvxE57FileNames.h"

#include <cstdint>

namespace tvx {

class E57Conversion {
public:
    E57Conversion(ConversionDisplay& display, const tvxE57FileNames& names);

    // The whole conversion of names' source to names' output; reports to the user itself.
    void ReadFile();
    // Fills the header from one scan; errors raise e57::E57Exception.
    bool ReadScanHeader(const e57::StructureNode& scan, tvxE57DataHeader& header);
    // Reads one scan's points into its records; false only when the scan has no point.
    bool ReadScanPoints(tvxE57DataHeader& header, ScanRecordWriter& records, const e57::StructureNode& scan,
                        e57::ImageFile& file);
    // Progress bar, elapsed time and counters.
    void UpdateProgress();

    const ConversionCounters& Counters() const { return m_counters; }

private:
    bool cancelled() const;
    // Everything between opening the source and closing both files; false when it ended early
    // with a message (no 3D data).
    bool convert(ConvertedFileWriter& output);

    ConversionDisplay& m_display;
    const tvxE57FileNames& m_names;
    ConversionCounters m_counters;
    std::uint32_t m_startTime = 0;
};

} // namespace tvx

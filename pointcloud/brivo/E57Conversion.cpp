/*
 * Goes over the scans twice: first to add up their record counts as the base for the percentage,
 * then to read each header and stream the points, chunk by chunk, into a record writer. The header
 * has to be filled before the points are read, because the field buffers take their colour limits
 * and the transform takes its pose from it. The counters are shared: the reading loop and Store
 * update them, and CurrentProgress turns them into what is displayed. Cancellation is checked
 * between chunks and between scans.
 */
#include "pointcloud/brivo/E57Conversion.h"

#include "pointcloud/brivo/E57ScanHeader.h"
#include "pointcloud/conversion/ConversionResources.h"
#include "pointcloud/conversion/ConversionText.h"

#include <algorithm>

namespace tvx {
E57Conversion::E57Conversion(ConversionDisplay& display, const tvxE57FileNames& names)
    : ConversionRun(display, names, "E57 file: %s") {}

ConversionRun::Outcome E57Conversion::Convert(ConvertedFileWriter& output) {
    // Starts each run from zero; otherwise a second conversion would add to the counts of the
    // first.
    m_counters = ConversionCounters{};
    try {
        return convertScans(output);
    } catch (const e57::E57Exception& e) {
        // E57 errors from any depth of convertScans end up here; exceptions of other types pass
        // through to the caller.
        e.report(__FILE__, __LINE__, "CBrivoDlg::ReadFile");
        return Outcome::kFailed;
    }
}

ConversionRun::Outcome E57Conversion::convertScans(ConvertedFileWriter& output) {
    e57::ImageFile file(m_names.m_sourcePath.str(), "r");
    const e57::StructureNode root = file.root();
    tvxE57FileSchema schema;
    schema.m_sourceFormat = CString(e57::StringNode(root.get("/formatName")).value());
    schema.m_sourceMajorVersion = static_cast<LONG>(e57::IntegerNode(root.get("/versionMajor")).value());
    schema.m_sourceMinorVersion = static_cast<LONG>(e57::IntegerNode(root.get("/versionMinor")).value());
    // Written before the scans are looked for, so a file without any still gets its schema.
    output.WriteSchema(schema);

    if (!root.isDefined("/data3D")) {
        m_display.ShowMessage("File doesn't contain 3D images\n");
        return Outcome::kReported;
    }
    const e57::Node data3D = root.get("/data3D");
    if (data3D.type() != e57::E57_VECTOR) {
        m_display.ShowMessage("bad file\n");
        return Outcome::kReported;
    }
    const e57::VectorNode scans(data3D);
    const std::int64_t scanCount = scans.childCount();
    m_display.SetProgressRange(0, 100);
    std::uint64_t total = 0; // unsigned: record counts of a damaged file must not overflow
    for (std::int64_t i = 0; i < scanCount; ++i) {
        // A negative count adds nothing, so counts of 300, -5 and 200 give a total of 500.
        total += static_cast<std::uint64_t>(std::max<std::int64_t>(
            0, e57::CompressedVectorNode(e57::StructureNode(scans.get(i)).get("points")).childCount()));
    }
    m_counters.total = static_cast<std::int64_t>(std::min<std::uint64_t>(total, INT64_MAX));

    for (std::int64_t scanIndex = 0; scanIndex < scanCount && !Cancelled(); ++scanIndex) {
        m_display.ShowText(IDC_SCAN_TEXT, Text("Scan: %2I64d of %I64d, Total Point Count: %I64d",
                                               scanIndex + 1, scanCount, m_counters.total));
        const e57::StructureNode scan(scans.get(scanIndex));
        auto header = std::make_unique<tvxE57DataHeader>();
        if (!ReadScanHeader(scan, *header)) {
            continue;
        }
        header->m_scanIndex = static_cast<LONG>(scanIndex);
        ScanRecordWriter records(output, std::move(header));
        // The header now belongs to the record writer and is reached through it. A scan without
        // points returns false and skips Finish.
        if (ReadScanPoints(records.Header(), records, scan, file)) {
            UpdateProgress();
            records.Finish();
            m_display.PumpMessages();
        }
    }
    file.close();
    return Cancelled() ? Outcome::kCancelled : Outcome::kDone;
}

bool E57Conversion::ReadScanHeader(const e57::StructureNode& scan, tvxE57DataHeader& header) {
    ReadE57ScanHeader(scan, header);
    header.m_option = m_names.Option(tvxE57FileNames::kHeaderOption);
    return true;
}

bool E57Conversion::ReadScanPoints(tvxE57DataHeader& header, ScanRecordWriter& records,
                                   const e57::StructureNode& scan, e57::ImageFile& file) {
    e57::CompressedVectorNode points(scan.get("points"));
    if (points.childCount() == 0) {
        return false;
    }
    // Declared before the reader, which fills these buffers on each read, so that they outlive it.
    E57ScanPoints fields(file, scan, header, m_names);
    header.m_colorMode = fields.ColorMode();
    e57::CompressedVectorReader reader = points.reader(fields.Buffers());
    std::size_t n = reader.read();
    const ScanTransform transform = QuaternionToMatrix(header.m_pose);
    m_counters.read += static_cast<std::int64_t>(n);
    int chunks = 0;
    while (n != 0) {
        // Messages are dispatched after every chunk, but the progress display is refreshed only on
        // every 100th.
        if (++chunks == 100) {
            chunks = 0;
            UpdateProgress();
        }
        fields.Store(n, transform, records, m_counters);
        records.PointsRead(static_cast<std::int64_t>(n));
        n = reader.read();
        m_counters.read += static_cast<std::int64_t>(n);
        m_display.PumpMessages();
        // A cancelled scan still returns true, so its records are finished before the scan loop
        // stops.
        if (Cancelled()) {
            break;
        }
    }
    UpdateProgress();
    reader.close();
    return true;
}

ConversionProgress E57Conversion::CurrentProgress() const {
    const auto total = static_cast<std::uint64_t>(m_counters.total);
    // Whole percent, rounded down: 999 of 1000 records give 99. A zero total gives 0 instead of
    // dividing by zero, and the result is capped at 100.
    const std::uint64_t percent = total == 0 ? 0 : static_cast<std::uint64_t>(m_counters.read) * 100 / total;
    return {static_cast<int>(std::min<std::uint64_t>(percent, 100)), m_counters.valid,
            m_counters.invalidState2, m_counters.read};
}

} // namespace tvx

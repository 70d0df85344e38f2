// Reads the scans of a PTX file into a converted point-cloud file.
//
// Layout of one scan (text lines):
//   columns                      "%d"
//   rows                         "%d"
//   scanner position             "%lf %lf %lf"
//   scanner x, y and z axes      "%lf %lf %lf" each, three lines
//   transformation matrix        rows 1 to 4, "%lf %lf %lf" (a fourth value is not read)
//   columns × rows point lines   x y z [intensity [red green blue]]
// and the next scan follows directly.
//
// Tolerance: the structure is strict, single points are lenient. The end of the file, or a first
// header line that does not convert (trailing blank lines), ends the file normally. Any other
// header line missing or not converting, a negative column or row count, a total of the scans'
// point counts beyond 64 bits, and a point line missing or converting to a count other than 3, 4
// or 7, fail the file; the points of the broken scan read before that line are still
// written, so that nothing read is lost. A seven-value line with colour 0 0 0 is counted as
// invalid and skipped.
#pragma once

#include "pointcloud/conversion/PointTransform.h"
#include "pointcloud/convertedfile/ConvertedFileWriter.h"
#include "pointcloud/convertedfile/ScanRecordWriter.h"
#include "pointcloud/records/tvxE57DataHeader.h"
#include "ptx/PtxLineReader.h"
#include "ptx/PtxLineScanner.h"
#include "ptx/PtxParallelism.h"
#include "ptx/PtxReadObserver.h"
#include "ptx/PtxReadOptions.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tvx {

class PtxLineBatch;
class PtxPointPipeline;

enum class PtxStatus {
    kOk,
    kEndOfFile, // ReadScanHeader: no further scan
    kCancelled, // the observer cancelled at a progress check
    kFailed,    // malformed file or read error; Error() says where and what
};

class PtxReader {
public:
    static constexpr int kProgressLines = 50000;

    // The observer may be null. The scanner converts the lines (the fast one unless a reference
    // is compared with it); it is called from the worker threads too. Whatever the parallelism, the
    // observer, the counters, the file and the errors see the lines one by one in their order.
    PtxReader(PtxLineReader& lines, const PtxReadOptions& options, PtxReadObserver* observer = nullptr,
              const PtxLineScanner& scanner = DefaultScanner(), const PtxParallelism& parallelism = {});

    // The file schema of a converted PTX file: "TVX PTX", version 0.0.
    static void WriteSchema(ConvertedFileWriter& file);

    // Every scan up to the end of the file, each written to the file by the end-of-scan and
    // intermediate rules: kOk, kCancelled or kFailed (also when not one scan header could be read).
    [[nodiscard]] PtxStatus ReadScans(ConvertedFileWriter& file);

    // The ten header lines: column and row counts into the header's index bounds, the pose from
    // the scanner position and axes, r and t from the transformation matrix, the header option.
    // kEndOfFile when the first line is missing or does not convert.
    [[nodiscard]] PtxStatus ReadScanHeader(tvxE57DataHeader& header, ScanTransform& transform);

    // The scan's columns × rows point lines into the scan's cloud (which holds the header); sets
    // the header's colour mode. kOk, kCancelled or kFailed; the caller writes the scan at its end
    // in each case (ScanRecordWriter::Finish).
    [[nodiscard]] PtxStatus ReadScanPoints(tvxE57DataHeader& header, const ScanTransform& transform,
                                           ScanRecordWriter& scan);

    const PtxCounters& Counters() const { return m_counters; }
    // Scans read completely (or up to a cancel).
    std::int64_t Scans() const { return m_scans; }
    const std::string& Error() const { return m_error; }

private:
    static const PtxLineScanner& DefaultScanner();

    bool ReadHeaderLine(const char* what, std::string_view& line);
    bool ReadHeaderInt(const char* what, int& value);
    bool ReadHeaderVector(const char* what, double (&values)[3]);
    // Three lines into the columns 0, 1 and 2 of r.
    bool ReadRotationColumns(const std::array<const char*, 3>& what, double (&r)[3][3]);
    // What storing the points of one scan carries from line to line.
    struct ScanState {
        tvxE57DataHeader& header;
        ScanRecordWriter& scan;
        std::int64_t unchecked = 0; // lines read since the last write check
        int sinceProgress = 0;      // points stored since the last progress check
    };

    // Stores the converted lines the pipeline hands back (all of them with `all`), in order.
    PtxStatus StoreConverted(PtxPointPipeline& pipeline, bool all, ScanState& state);
    // Counts line i of the batch, stores its point, reports the points read for the intermediate
    // write and checks progress: what reading one line does once it is converted.
    PtxStatus StoreLine(const PtxLineBatch& batch, std::size_t i, ScanState& state);
    PtxStatus NegativeCount(const char* what, int count);
    PtxStatus Fail(std::string what);
    double Percentage(std::int64_t position) const;

    PtxLineReader& m_lines;
    PtxReadOptions m_options;
    PtxReadObserver* m_observer;
    const PtxLineScanner& m_scanner;
    PtxParallelism m_parallelism;
    PtxCounters m_counters;
    std::int64_t m_scans = 0;
    std::string m_error;
};

} // namespace tvx

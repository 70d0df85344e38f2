/*
 * Drives the conversion on the reading thread. ReadScans loops over the scans: ReadScanHeader
 * fills a new header and transform, ReadScanPoints sends the text through a PtxPointPipeline, and
 * StoreConverted passes the returned batches line by line to StoreLine, which fills the
 * ScanRecordWriter. A failure travels up as kFailed, with its message left in m_error by Fail. The
 * counters and the scan number run on across scans, while ScanState starts anew with each one. The
 * line reader moves forward through these calls, so headers and points must be read in turn.
 */
#include "ptx/PtxReader.h"

#include "pointcloud/records/tvxE57FileSchema.h"
#include "ptx/FastLineScanner.h"
#include "ptx/MatrixToQuaternion.h"
#include "ptx/PtxPointPipeline.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace tvx {

// The line reader, observer and scanner are held by reference or pointer and must outlive the
// reader; the options and parallelism are copied.
PtxReader::PtxReader(PtxLineReader& lines, const PtxReadOptions& options, PtxReadObserver* observer,
                     const PtxLineScanner& scanner, const PtxParallelism& parallelism)
    : m_lines(lines), m_options(options), m_observer(observer), m_scanner(scanner),
      m_parallelism(parallelism) {}

const PtxLineScanner& PtxReader::DefaultScanner() {
    return FastLineScanner::Instance();
}

void PtxReader::WriteSchema(ConvertedFileWriter& file) {
    tvxE57FileSchema schema;
    schema.m_sourceFormat = "TVX PTX";
    schema.m_sourceMajorVersion = 0;
    schema.m_sourceMinorVersion = 0;
    file.WriteSchema(schema);
}

PtxStatus PtxReader::ReadScans(ConvertedFileWriter& file) {
    for (;;) {
        // Also called before the attempt that finds the end, so a file of two scans announces a
        // third.
        if (m_observer != nullptr) {
            m_observer->ScanStarting(m_scans + 1);
        }
        auto owned = std::make_unique<tvxE57DataHeader>();
        // Moving the unique_ptr into the writer below leaves the header at its address, so this
        // reference still serves ReadScanPoints.
        tvxE57DataHeader& header = *owned;
        ScanTransform transform;
        SetIdentity(transform);
        const PtxStatus headerStatus = ReadScanHeader(header, transform);
        if (headerStatus == PtxStatus::kEndOfFile && m_scans == 0) {
            // Not one scan: an empty file, or none of PTX.
            return Fail(m_lines.LineNumber() == 0 ? std::string("empty file, expected a scan header")
                                                  : "line 1: expected the column count, an integer");
        }
        // After at least one scan, a first line that is missing or does not convert is the normal
        // end.
        if (headerStatus != PtxStatus::kOk) {
            return headerStatus == PtxStatus::kEndOfFile ? PtxStatus::kOk : headerStatus;
        }
        ScanRecordWriter scan(file, std::move(owned));
        const PtxStatus status = ReadScanPoints(header, transform, scan);
        scan.Finish(); // also after a failure: what was read stays in the file
        if (status == PtxStatus::kFailed) {
            return status;
        }
        // A failed scan has returned by now and is not counted; a cancelled one is, since its
        // check comes after.
        ++m_scans;
        if (status == PtxStatus::kCancelled) {
            return status;
        }
    }
}

PtxStatus PtxReader::ReadScanHeader(tvxE57DataHeader& header, ScanTransform& transform) {
    std::string_view line;
    int columns = 0;
    // A read error makes ReadLine false just as the end of the file does, so Failed() has to tell
    // them apart.
    if (!m_lines.ReadLine(line) || m_scanner.ScanInt(line, columns) != 1) {
        return m_lines.Failed() ? Fail(m_lines.Error()) : PtxStatus::kEndOfFile;
    }
    if (columns < 0) {
        return NegativeCount("column count", columns);
    }
    header.m_indexBounds.columnMaximum = columns;
    int rows = 0;
    if (!ReadHeaderInt("row count", rows)) {
        return PtxStatus::kFailed;
    }
    if (rows < 0) {
        return NegativeCount("row count", rows);
    }
    header.m_indexBounds.rowMaximum = rows;
    // Lines 3 to 6: scanner position into t, its axes into the columns of r, giving the pose.
    if (!ReadHeaderVector("scanner position", transform.t)) {
        return PtxStatus::kFailed;
    }
    if (!ReadRotationColumns({"scanner x axis", "scanner y axis", "scanner z axis"}, transform.r)) {
        return PtxStatus::kFailed;
    }
    // Has to come before the next reads, which overwrite r and t with the matrix.
    header.m_pose = MatrixToQuaternion(transform);
    // Lines 7 to 10 leave r as the transpose of the matrix's rotation part and t as its last row,
    // which move the scan's points.
    if (!ReadRotationColumns({"matrix row 1", "matrix row 2", "matrix row 3"}, transform.r) ||
        !ReadHeaderVector("matrix row 4", transform.t)) {
        return PtxStatus::kFailed;
    }
    header.m_option = m_options.headerOption;
    return PtxStatus::kOk;
}

PtxStatus PtxReader::ReadScanPoints(tvxE57DataHeader& header, const ScanTransform& transform,
                                    ScanRecordWriter& scan) {
    const tvxE57IndexBounds& bounds = header.m_indexBounds;
    // ReadScanHeader refuses negative counts already; this covers a caller that fills the header
    // itself.
    if (bounds.columnMaximum < 0 || bounds.rowMaximum < 0) {
        return Fail("scan " + std::to_string(m_scans + 1) + ": negative column or row count");
    }
    // 64 bits: two counts of 2^31 - 1 multiply without overflow.
    const std::int64_t count = std::int64_t{bounds.columnMaximum} * std::int64_t{bounds.rowMaximum};
    std::int64_t total = 0;
    // The sum goes into a local first, so an overflow leaves m_counters.total as it was.
    if (__builtin_add_overflow(m_counters.total, count, &total)) {
        return Fail("scan " + std::to_string(m_scans + 1) + ": " + std::to_string(count) +
                    " points, more than a 64-bit total of all scans holds");
    }
    m_counters.total = total;
    // Declared before the pipeline, whose workers hold a reference to it: destruction runs in
    // reverse, so the pipeline goes first on each return path.
    const PtxPointLineConverter converter(m_scanner, m_options, transform);
    PtxPointPipeline pipeline(m_parallelism, converter, count);
    ScanState state{header, scan};
    for (std::int64_t read = 0; read < count;) {
        // Both are taken before ReadLines moves the reader on; the batch derives its lines'
        // numbers and positions from them.
        const std::int64_t firstLineNumber = m_lines.LineNumber() + 1;
        const std::int64_t startPosition = m_lines.Position();
        // Capped at what the scan still lacks, so the next scan's header is not taken for points:
        // 5000 points at 2048 per batch are asked for as 2048, 2048 and 904 when no batch fills up
        // by bytes. The inner max keeps a linesPerBatch of 0 from asking for no lines, which could
        // not advance the loop.
        const auto maxLines = static_cast<std::size_t>(std::min<std::int64_t>(
            count - read, static_cast<std::int64_t>(std::max<std::size_t>(m_parallelism.linesPerBatch, 1))));
        std::string_view text;
        std::size_t lines = 0;
        if (!m_lines.ReadLines(maxLines, PtxPointPipeline::kBatchBytes, text, lines)) {
            // The lines read before count first, as when each line is stored before the next is read.
            if (const PtxStatus status = StoreConverted(pipeline, true, state); status != PtxStatus::kOk) {
                // A malformed line or a cancel among the earlier lines wins over the missing line.
                return status;
            }
            // The line that could not be read counts as read too.
            ++m_counters.read;
            return Fail(m_lines.Failed()
                            ? m_lines.Error()
                            : "line " + std::to_string(m_lines.LineNumber() + 1) + ": end of file after " +
                                  std::to_string(read) + " of " + std::to_string(count) + " points of scan " +
                                  std::to_string(m_scans + 1));
        }
        read += static_cast<std::int64_t>(lines);
        pipeline.Add(text, lines, firstLineNumber, startPosition);
        if (const PtxStatus status = StoreConverted(pipeline, false, state); status != PtxStatus::kOk) {
            return status;
        }
    }
    // Batches below the in-flight limit are still waiting here, so the scan is complete only after
    // this drain.
    return StoreConverted(pipeline, true, state);
}

// Each batch is used up before the next call to Next, which may recycle it. On an early return the
// batches still in flight are left unstored, so nothing after the failing or cancelling line
// reaches the cloud.
PtxStatus PtxReader::StoreConverted(PtxPointPipeline& pipeline, bool all, ScanState& state) {
    while (const PtxLineBatch* batch = pipeline.Next(all)) {
        for (std::size_t i = 0; i < batch->Lines(); ++i) {
            if (const PtxStatus status = StoreLine(*batch, i, state); status != PtxStatus::kOk) {
                return status;
            }
        }
    }
    return PtxStatus::kOk;
}

PtxStatus PtxReader::StoreLine(const PtxLineBatch& batch, std::size_t i, ScanState& state) {
    // Counted before the kind is looked at, so malformed and black lines are included.
    ++m_counters.read;
    const PtxPointLine& line = batch.Converted(i);
    if (line.kind == PtxPointLine::Kind::kMalformed) {
        return Fail("line " + std::to_string(batch.LineNumber(i)) + ": expected 3, 4 or 7 numbers, found " +
                    std::to_string(line.converted < 0 ? 0 : line.converted));
    }
    // Lines read since the last write check: a skipped line has none, the next stored one reports
    // it, so the intermediate write fires when the lines read reach or pass the threshold.
    ++state.unchecked;
    if (line.kind == PtxPointLine::Kind::kBlack) {
        ++m_counters.invalid;
        return PtxStatus::kOk;
    }
    // The last stored point decides the scan's colour mode; black lines do not touch it.
    state.header.m_colorMode = line.colorMode;
    tvxE57Point& point = *state.scan.NewPoint(); // its tag stays
    point.x = line.point.x;
    point.y = line.point.y;
    point.z = line.point.z;
    point.red = line.point.red;
    point.green = line.point.green;
    point.blue = line.point.blue;
    ++m_counters.valid;
    // Two black lines followed by a stored one report 3 here, and the count starts again from 0.
    state.scan.PointsRead(std::exchange(state.unchecked, 0));
    // Stored points count, not lines. The point is already in the cloud and in m_counters when the
    // observer sees them, so a cancel keeps it.
    if (++state.sinceProgress == kProgressLines) {
        state.sinceProgress = 0;
        if (m_observer != nullptr && m_observer->Progress(Percentage(batch.PositionAfter(i)), m_counters)) {
            return PtxStatus::kCancelled;
        }
    }
    return PtxStatus::kOk;
}

bool PtxReader::ReadHeaderLine(const char* what, std::string_view& line) {
    if (m_lines.ReadLine(line)) {
        return true;
    }
    // The missing line was never counted, hence the + 1; messages about a line that was read use
    // LineNumber() as it is.
    Fail(m_lines.Failed()
             ? m_lines.Error()
             : "line " + std::to_string(m_lines.LineNumber() + 1) + ": end of file, expected the " + what);
    return false;
}

bool PtxReader::ReadHeaderInt(const char* what, int& value) {
    std::string_view line;
    if (!ReadHeaderLine(what, line)) {
        return false;
    }
    // A blank line gives -1 and text that is no number gives 0; both fail here.
    if (m_scanner.ScanInt(line, value) != 1) {
        Fail("line " + std::to_string(m_lines.LineNumber()) + ": expected the " + what + ", an integer");
        return false;
    }
    return true;
}

bool PtxReader::ReadHeaderVector(const char* what, double (&values)[3]) {
    std::string_view line;
    if (!ReadHeaderLine(what, line)) {
        return false;
    }
    // At most three values are converted, so a fourth on a matrix row passes unnoticed. A blank
    // line's -1 is reported as 0 numbers found.
    const int converted = m_scanner.ScanVector(line, values);
    if (converted != 3) {
        Fail("line " + std::to_string(m_lines.LineNumber()) + ": expected the " + what +
             ", 3 numbers, found " + std::to_string(converted < 0 ? 0 : converted));
        return false;
    }
    return true;
}

// Line n fills column n, so the lines end up transposed: a second line of 4 5 6 sets r[0][1],
// r[1][1] and r[2][1] to 4, 5 and 6.
bool PtxReader::ReadRotationColumns(const std::array<const char*, 3>& what, double (&r)[3][3]) {
    for (int column = 0; column < 3; ++column) {
        // Read into a local, so a line that fails leaves its column of r unchanged.
        double values[3];
        if (!ReadHeaderVector(what[column], values)) {
            return false;
        }
        for (int row = 0; row < 3; ++row) {
            r[row][column] = values[row];
        }
    }
    return true;
}

PtxStatus PtxReader::NegativeCount(const char* what, int count) {
    return Fail("line " + std::to_string(m_lines.LineNumber()) + ": negative " + what + " " +
                std::to_string(count));
}

// Returns kFailed so that a caller can set the message and return in one statement; a later call
// replaces the message.
PtxStatus PtxReader::Fail(std::string what) {
    m_error = std::move(what);
    return PtxStatus::kFailed;
}

// Position 1000 of 4000 gives 25. The cast comes before the multiplication, so a large position
// cannot overflow 64 bits, and a length of 0 gives 0 instead of a division by zero.
double PtxReader::Percentage(std::int64_t position) const {
    const std::int64_t length = m_lines.Length();
    return length > 0 ? static_cast<double>(position) * 100.0 / static_cast<double>(length) : 0.0;
}

} // namespace tvx

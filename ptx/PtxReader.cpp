#include "ptx/PtxReader.h"

#include "pointcloud/records/tvxE57FileSchema.h"
#include "ptx/FastLineScanner.h"
#include "ptx/MatrixToQuaternion.h"
#include "ptx/PtxPointColour.h"

#include <array>
#include <memory>
#include <utility>

namespace tvx {

PtxReader::PtxReader(PtxLineReader& lines, const PtxReadOptions& options, PtxReadObserver* observer,
                     const PtxLineScanner& scanner)
    : m_lines(lines), m_options(options), m_observer(observer), m_scanner(scanner) {}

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
        if (m_observer != nullptr) {
            m_observer->ScanStarting(m_scans + 1);
        }
        auto owned = std::make_unique<tvxE57DataHeader>();
        tvxE57DataHeader& header = *owned;
        ScanTransform transform;
        SetIdentity(transform);
        const PtxStatus headerStatus = ReadScanHeader(header, transform);
        if (headerStatus != PtxStatus::kOk) {
            return headerStatus == PtxStatus::kEndOfFile ? PtxStatus::kOk : headerStatus;
        }
        ScanRecordWriter scan(file, std::move(owned));
        const PtxStatus status = ReadScanPoints(header, transform, scan);
        scan.Finish(); // also after a failure: what was read stays in the file
        if (status == PtxStatus::kFailed) {
            return status;
        }
        ++m_scans;
        if (status == PtxStatus::kCancelled) {
            return status;
        }
    }
}

PtxStatus PtxReader::ReadScanHeader(tvxE57DataHeader& header, ScanTransform& transform) {
    std::string_view line;
    int columns = 0;
    if (!m_lines.ReadLine(line) || m_scanner.ScanInt(line, columns) != 1) {
        return m_lines.Failed() ? Fail(m_lines.Error()) : PtxStatus::kEndOfFile;
    }
    header.m_indexBounds.columnMaximum = columns;
    if (!ReadHeaderInt("row count", header.m_indexBounds.rowMaximum)) {
        return PtxStatus::kFailed;
    }
    // Lines 3 to 6: scanner position into t, its axes into the columns of r, giving the pose.
    if (!ReadHeaderVector("scanner position", transform.t)) {
        return PtxStatus::kFailed;
    }
    if (!ReadRotationColumns({"scanner x axis", "scanner y axis", "scanner z axis"}, transform.r)) {
        return PtxStatus::kFailed;
    }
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
    // 64 bits: two counts of 2^31 - 1 multiply without overflow.
    const std::int64_t count =
        std::int64_t{header.m_indexBounds.columnMaximum} * std::int64_t{header.m_indexBounds.rowMaximum};
    m_counters.total += count;
    // Lines read since the last write check: a skipped line has none, the next stored one reports
    // it, so the intermediate write fires when the lines read reach or pass the threshold.
    std::int64_t unchecked = 0;
    int sinceProgress = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        ++m_counters.read;
        std::string_view line;
        if (!m_lines.ReadLine(line)) {
            return Fail(m_lines.Failed()
                            ? m_lines.Error()
                            : "line " + std::to_string(m_lines.LineNumber() + 1) + ": end of file after " +
                                  std::to_string(i) + " of " + std::to_string(count) + " points of scan " +
                                  std::to_string(m_scans + 1));
        }
        PtxPointValues values;
        const int converted = m_scanner.ScanPoint(line, values);
        if (converted != 3 && converted != 4 && converted != 7) {
            return Fail("line " + std::to_string(m_lines.LineNumber()) +
                        ": expected 3, 4 or 7 numbers, found " +
                        std::to_string(converted < 0 ? 0 : converted));
        }
        ++unchecked;
        if (converted == 7 && values.red == 0 && values.green == 0 && values.blue == 0) {
            ++m_counters.invalid;
            continue;
        }
        const PtxPointColour colour = ColourOfPoint(values, converted, m_options);
        header.m_colorMode = colour.colorMode;
        TransformPoint(values.x, values.y, values.z, colour.red, colour.green, colour.blue, transform,
                       *scan.NewPoint());
        ++m_counters.valid;
        scan.PointsRead(std::exchange(unchecked, 0));
        if (++sinceProgress == kProgressLines) {
            sinceProgress = 0;
            if (m_observer != nullptr && m_observer->Progress(Percentage(), m_counters)) {
                return PtxStatus::kCancelled;
            }
        }
    }
    return PtxStatus::kOk;
}

bool PtxReader::ReadHeaderLine(const char* what, std::string_view& line) {
    if (m_lines.ReadLine(line)) {
        return true;
    }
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
    const int converted = m_scanner.ScanVector(line, values);
    if (converted != 3) {
        Fail("line " + std::to_string(m_lines.LineNumber()) + ": expected the " + what +
             ", 3 numbers, found " + std::to_string(converted < 0 ? 0 : converted));
        return false;
    }
    return true;
}

bool PtxReader::ReadRotationColumns(const std::array<const char*, 3>& what, double (&r)[3][3]) {
    for (int column = 0; column < 3; ++column) {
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

PtxStatus PtxReader::Fail(std::string what) {
    m_error = std::move(what);
    return PtxStatus::kFailed;
}

double PtxReader::Percentage() const {
    const std::int64_t length = m_lines.Length();
    return length > 0 ? static_cast<double>(m_lines.Position()) * 100.0 / static_cast<double>(length) : 0.0;
}

} // namespace tvx

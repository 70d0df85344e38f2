/*
 * Reads a converted point-cloud file from front to back and prints each part as soon as it has
 * been read. The schema comes first, then one record at a time until the reader reports no more,
 * so a fault later in the file leaves the earlier lines already written. Numbers of every type go
 * through one shortest-form conversion, which keeps the text exact and independent of the stream's
 * precision setting.
 */
#include "tools/tvxe57-dump/ConvertedFileDump.h"

#include "pointcloud/convertedfile/ConvertedFileReader.h"

#include <charconv>
#include <initializer_list>

namespace tvx {
namespace {

// Shortest decimal text that reads back as the same double.
std::string Number(double value) {
    // The longest shortest-form double has 24 characters, as in -2.2250738585072014e-308, so the
    // conversion cannot run out of room and its error code needs no check. No terminating zero is
    // written, hence the string is built from the end pointer.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Callers cast integers to double themselves, because a braced list refuses the narrowing
// conversion of an integer variable.
void Line(std::ostream& out, const char* key, std::initializer_list<double> values) {
    out << key << ':';
    for (const double v : values) {
        out << ' ' << Number(v);
    }
    out << '\n';
}

// An empty text still gets its line, which then ends in the space after the colon.
void Line(std::ostream& out, const char* key, const CString& text) {
    out << key << ": " << text.str() << '\n';
}

// Prints 22 lines in a fixed order whatever the header holds, so two dumps can be compared line by
// line.
void DumpHeader(const tvxE57DataHeader& h, std::ostream& out) {
    // Position is the index into m_strings, so the order here must follow that array and the
    // length must match the loop below.
    static const char* const kStringKeys[8] = {
        "string 1",      "string 2",
        "sensor vendor", "sensor model",
        "sensor serial", "sensor hardware version",
        "string 7",      "sensor firmware version",
    };
    for (int i = 0; i < 8; ++i) {
        Line(out, kStringKeys[i], h.m_strings[i]);
    }
    Line(out, "temperature", {h.m_temperature});
    Line(out, "relative humidity", {h.m_relativeHumidity});
    Line(out, "atmospheric pressure", {h.m_atmosphericPressure});
    Line(out, "colour mode", {double(h.m_colorMode)});
    Line(out, "option", {double(h.m_option)});
    Line(out, "scan index", {double(h.m_scanIndex)});
    const auto& c = h.m_cartesianBounds;
    Line(out, "cartesian bounds", {c.xMinimum, c.xMaximum, c.yMinimum, c.yMaximum, c.zMinimum, c.zMaximum});
    const auto& s = h.m_sphericalBounds;
    Line(out, "spherical bounds",
         {s.rangeMinimum, s.rangeMaximum, s.elevationMinimum, s.elevationMaximum, s.azimuthStart,
          s.azimuthEnd});
    const auto& i = h.m_indexBounds;
    Line(out, "index bounds",
         {double(i.rowMinimum), double(i.rowMaximum), double(i.columnMinimum), double(i.columnMaximum),
          double(i.returnMinimum), double(i.returnMaximum)});
    Line(out, "intensity limits",
         {h.m_intensityLimits.intensityMinimum, h.m_intensityLimits.intensityMaximum});
    // The second value is the atomic clock flag, printed as 0 or 1.
    Line(out, "acquisition start",
         {h.m_acquisitionStart.dateTimeValue, double(h.m_acquisitionStart.isAtomicClockReferenced)});
    Line(out, "acquisition end",
         {h.m_acquisitionEnd.dateTimeValue, double(h.m_acquisitionEnd.isAtomicClockReferenced)});
    const auto& q = h.m_pose.rotation;
    Line(out, "pose rotation", {q.w, q.x, q.y, q.z});
    Line(out, "pose translation", {h.m_pose.translationX, h.m_pose.translationY, h.m_pose.translationZ});
}

} // namespace

// The schema must be read before the first record, as it stands ahead of the records in the file.
void DumpConvertedFile(CFile& file, std::ostream& out, bool withPoints) {
    ConvertedFileReader reader(file);
    tvxE57FileSchema schema;
    reader.ReadSchema(schema);
    Line(out, "schema", {double(schema.m_reserved)});
    Line(out, "format", schema.m_formatName);
    Line(out, "source format", schema.m_sourceFormat);
    Line(out, "source version", {double(schema.m_sourceMajorVersion), double(schema.m_sourceMinorVersion)});

    tvxE57PointCloud cloud;
    for (int record = 1; reader.ReadRecord(cloud); ++record) {
        Line(out, "record", {double(record)});
        Line(out, "headers", {double(cloud.Headers().size())});
        for (const auto& header : cloud.Headers()) {
            DumpHeader(*header, out);
        }
        Line(out, "blocks", {double(cloud.Blocks().size())});
        Line(out, "points", {double(cloud.PointCount())});
        // The record has been read in full by now, so leaving out its points does not disturb the
        // reading of the next one.
        if (!withPoints) {
            continue;
        }
        for (const auto& block : cloud.Blocks()) {
            for (LONG p = 0; p < block->Count(); ++p) {
                const tvxE57Point& point = block->m_points[p];
                // The colours are bytes and would come out as characters without the casts: 65
                // would print as A.
                out << Number(point.x) << ' ' << Number(point.y) << ' ' << Number(point.z) << ' '
                    << int(point.red) << ' ' << int(point.green) << ' ' << int(point.blue) << '\n';
            }
        }
    }
}

} // namespace tvx

/*
 * Checks the dump against a small file built in memory by the records' own Serialize methods, so
 * no sample file on disk is needed. One test compares the whole output for an intact file, the
 * other cuts the same bytes short and expects an exception after the schema lines.
 */
#include "tools/tvxe57-dump/ConvertedFileDump.h"
#include "pointcloud/records/tvxE57FileSchema.h"
#include "pointcloud/records/tvxE57PointCloud.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tvx::test {
namespace {

// Writes the schema and then one record, the order in which the dump reads them back. The values
// are picked for their printed form: 0.1 has no exact binary value yet must print as 0.1, and 1e-7
// must print as 1e-07, which is shorter than 0.0000001.
Bytes SampleFile() {
    return Store([](CArchive& ar) {
        tvxE57FileSchema schema;
        schema.m_sourceFormat = "ASTM E57 3D Imaging Data File";
        schema.m_sourceMajorVersion = 1;
        schema.Serialize(ar);
        tvxE57PointCloud cloud;
        auto header = std::make_unique<tvxE57DataHeader>();
        // The two escaped bytes are one UTF-8 letter and must reach the output unchanged.
        header->m_strings[tvxE57DataHeader::kSensorVendor] = "M\xC3\xBCller";
        header->m_colorMode = tvxE57DataHeader::kColor;
        header->m_scanIndex = 1;
        header->m_cartesianBounds = {-1.5, 1.5, 0, 0.1, 0, 2};
        header->m_pose.translationX = 1e-7;
        // The move leaves header empty, so its fields have to be set before this line.
        cloud.AddHeader(std::move(header));
        *cloud.NewPointRecord() = {0.1, -2, 3.25, 0x11, 255, 0, 7};
        cloud.Serialize(ar);
    });
}

TEST(ConvertedFileDump, PrintsHeaderFieldsAndPoints) {
    CMemFile file(SampleFile());
    std::ostringstream out;
    DumpConvertedFile(file, out, true);
    // Fields that SampleFile leaves alone show their defaults, which are not all zero: the
    // intensity limits are 0 1 and the rotation is 1 0 0 0.
    EXPECT_EQ(out.str(), "schema: 0\n"
                         "format: TVX E57 Binary Converted Format\n"
                         "source format: ASTM E57 3D Imaging Data File\n"
                         "source version: 1 0\n"
                         "record: 1\n"
                         "headers: 1\n"
                         "string 1: \n"
                         "string 2: \n"
                         "sensor vendor: M\xC3\xBCller\n"
                         "sensor model: \n"
                         "sensor serial: \n"
                         "sensor hardware version: \n"
                         "string 7: \n"
                         "sensor firmware version: \n"
                         "temperature: 0\n"
                         "relative humidity: 0\n"
                         "atmospheric pressure: 0\n"
                         "colour mode: 1\n"
                         "option: 0\n"
                         "scan index: 1\n"
                         "cartesian bounds: -1.5 1.5 0 0.1 0 2\n"
                         "spherical bounds: 0 0 0 0 0 0\n"
                         "index bounds: 0 0 0 0 0 0\n"
                         "intensity limits: 0 1\n"
                         "acquisition start: 0 0\n"
                         "acquisition end: 0 0\n"
                         "pose rotation: 1 0 0 0\n"
                         "pose translation: 1e-07 0 0\n"
                         "blocks: 1\n"
                         "points: 1\n"
                         "0.1 -2 3.25 255 0 7\n");
}

TEST(ConvertedFileDump, MalformedFileRaisesAfterWhatWasRead) {
    Bytes bytes = SampleFile();
    // The cut falls in the record at the end, so the schema is still whole and gets printed.
    bytes.resize(bytes.size() - 3);
    CMemFile file(bytes);
    std::ostringstream out;
    // Points are not asked for, yet the damage shows, because a record is read whole before its
    // counts are printed.
    EXPECT_THROW(DumpConvertedFile(file, out, false), CArchiveException);
    EXPECT_NE(out.str().find("format: TVX E57 Binary Converted Format"), std::string::npos);
}

} // namespace
} // namespace tvx::test

// LoadFile and SaveDXF of a CObject3D with the library's CAD formats, on files.
#include "geometry/cad/CadFormatSet.h"
#include "geometry/model/CObject3D.h"
#include "geometry/model/testing/EntityView.h"
#include "platform/win32/TextConversion.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Geometry::Cad {
namespace {

namespace fs = std::filesystem;
using Model::CObject3D;
using Model::test::viewAll;

class LoadFile : public testing::Test {
protected:
    std::u16string file(const char* name, const std::string& contents) const {
        const fs::path path = m_folder / name;
        // The stream is a temporary that closes at the end of this statement, so the contents are
        // written out before a reader opens the file. Binary mode keeps the line ends as given.
        std::ofstream(path, std::ios::binary) << contents;
        return tvx::Utf8ToUtf16(path.string());
    }

    // m_folder is initialised from m_scratch, so m_scratch must stay declared first.
    const tvx::test::TempFolder m_scratch;
    const fs::path m_folder = m_scratch.path("");
};

// One line from (1, 2, 3) to (4, 5, 6) in each format; the file names do not tell the format.
const std::string kDxf =
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nDxf\n10\n1\n20\n2\n30\n3\n11\n4\n21\n5\n31\n6\n0\n"
    "ENDSEC\n0\nEOF\n";
const std::string kQmt =
    "PROJECTION_START \"Qmt\"\nDRAWING_START \"D\"\nLAYER_START \"L\"\nGROUP_START \"G\"\n"
    "ENTITY_START\n1 2 3\n4 5 6\nENTITY_END\nGROUP_END\nLAYER_END\nDRAWING_END\n"
    "PROJECTION_END\nEOF\n";

// Lays out one 80-column IGES line: data padded or cut to 72 columns, the section letter and a
// seven-digit sequence number, such as S0000001.
std::string igesRecord(std::string data, char section, int sequence) {
    data.resize(72, ' ');
    char tail[16];
    std::snprintf(tail, sizeof tail, "%c%07d\n", section, sequence);
    return data + tail;
}

// The 7 in the first D line is the level, which the test expects back as "Layer 0007". The T line
// counts the lines of each section, here one S, one G, two D and one P, so it must follow when
// records are added.
const std::string kIges =
    igesRecord("", 'S', 1) + igesRecord(",,;", 'G', 1) +
    igesRecord("     110       1       0       0       7       0       0       000000000", 'D', 1) +
    igesRecord("     110       0       0       1       0", 'D', 2) +
    igesRecord("110,1.,2.,3.,4.,5.,6.;                                                1", 'P', 1) +
    igesRecord("S0000001G0000001D0000002P0000001", 'T', 1);

TEST_F(LoadFile, TriesDxfThenQmtThenIges) {
    struct Case {
        const char* name;
        const std::string* contents;
        const char* layer;
    };
    const Case cases[] = {{"DXF", &kDxf, "Dxf"}, {"QMT", &kQmt, "Qmt_D_L"}, {"IGES", &kIges, "Layer 0007"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObject3D object(u"part", DefaultCadFormats());
        // With a point already in the object, the expected result of 1 cannot be the total count,
        // and the load must keep what was there. The view from 1 leaves the point out.
        object.AddPoint(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
        EXPECT_EQ(object.LoadFile(file("drawing.cad", *c.contents).c_str()), 1u);
        const auto entities = viewAll(object, 1);
        ASSERT_EQ(entities.size(), 1u);
        EXPECT_EQ(entities[0].layer, c.layer);
        EXPECT_EQ(entities[0].first, (Model::test::Vec{1, 2, 3}));
        EXPECT_EQ(entities[0].second, (Model::test::Vec{4, 5, 6}));
    }
}

TEST_F(LoadFile, NoReaderAcceptsOrTheFileIsMissing) {
    CObject3D object(u"part", DefaultCadFormats());
    EXPECT_EQ(object.LoadFile(file("notes.txt", "just text\n").c_str()), 0u);
    EXPECT_EQ(object.LoadFile((m_folder / "missing.dxf").u16string().c_str()), 0u);
    EXPECT_EQ(object.GetCount(), 0u);
}

TEST_F(LoadFile, SaveDxfReadsBack) {
    CObject3D object(u"part", DefaultCadFormats());
    const double centre[3] = {1, 2, 0};
    // Full-intensity red is exactly palette entry 1, so the colour survives being stored as an
    // index; a colour between two entries would come back changed.
    object.AddCircle(u"Circles", nullptr, u"Circle", centre, nullptr, 0, 3, 0x0FFF0000);
    const std::u16string path = file("out.dxf", "");
    ASSERT_EQ(object.SaveDXF(path.c_str(), false), TRUE);
    CObject3D back(u"back", DefaultCadFormats());
    back.LoadFile(path.c_str());
    Model::test::expectEntities(viewAll(back), viewAll(object));
}

} // namespace
} // namespace Geometry::Cad

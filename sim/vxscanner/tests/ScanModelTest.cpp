/*
 * Checks the grid mesh, the STL file that SaveTriangleModel writes and the reader that turns such
 * bytes back into a model. The save test decodes its file with readStl, a decoder of its own, so
 * the layout is not judged by the library's own reader. The save tests use inline dispatch and a
 * temporary folder; the reader test stays in memory and feeds ReadBinaryStl with complete,
 * shortened and altered bytes.
 */
#include "platform/vxelements/VXelementsException.h"
#include "sim/vxscanner/VXScanner.h"
#include "testing/RunCommand.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using tvx::test::TempFolder;

using namespace tvx::sim;

// A binary STL as this test reads it: header, count, and the triangles' normals and vertices.
struct Stl {
    std::string header;
    // Twelve floats in file order: the normal's x, y, z, then x, y, z of each of the three
    // vertices.
    std::vector<std::array<float, 12>> triangles;
};

bool readStl(const std::string& path, Stl& stl) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 84) {
        return false;
    }
    stl.header.assign(reinterpret_cast<const char*>(bytes.data()), 80);
    // Little-endian: 1998 is stored as CE 07 00 00. The top byte is widened to unsigned first,
    // since shifting it by 24 as an int could reach the sign bit.
    const std::uint32_t count = bytes[80] | bytes[81] << 8 | bytes[82] << 16 | std::uint32_t(bytes[83]) << 24;
    // Divides the size instead of multiplying the count, whose 32-bit product with 50 could wrap.
    // For 1998 triangles: 99984 - 84 = 99900, which is 1998 times 50 with no remainder.
    if ((bytes.size() - 84) / 50 != count || (bytes.size() - 84) % 50 != 0) {
        return false;
    }
    for (std::uint32_t t = 0; t < count; ++t) {
        std::array<float, 12> values;
        // Copied bytewise because records of 50 bytes do not keep floats aligned: the second one
        // starts at offset 134.
        std::memcpy(values.data(), bytes.data() + 84 + t * 50, 48);
        if (bytes[84 + t * 50 + 48] != 0 || bytes[84 + t * 50 + 49] != 0) {
            return false;
        }
        stl.triangles.push_back(values);
    }
    return true;
}

TEST(GridModel, VerticesAndTrianglesOverFullRows) {
    struct Case {
        std::size_t n, triangles;
    };
    // 25000 vertices make 25 full rows of 1000, hence 2 * 999 * 24 = 47952 triangles. 1500 make
    // one full row, and the 500 left over get no triangles.
    for (const Case c :
         {Case{25000, 47952}, Case{20000, 37962}, Case{1500, 0}, Case{2000, 1998}, Case{0, 0}, Case{3, 0}}) {
        SCOPED_TRACE(c.n);
        const auto model = GridModel(c.n);
        EXPECT_EQ(model->GetVertex()->Rows(), c.n);
        EXPECT_EQ(model->GetVertex()->Columns(), 3u);
        EXPECT_EQ(model->Triangles().size(), c.triangles);
    }
    const auto model = GridModel(2500);
    EXPECT_EQ(model->GetVertex()->At(1234, 0), 234.0f);
    EXPECT_EQ(model->GetVertex()->At(1234, 1), 1.0f);
    EXPECT_EQ(model->GetVertex()->At(1234, 2), 3.0f);
    // The second triangle of the first cell, (a+1, a+W+1, a+W) with a = 0 and W = 1000.
    EXPECT_EQ(model->Triangles()[1], (std::array<std::uint32_t, 3>{1, 1001, 1000}));
}

TEST(VXScannerSave, WritesBinaryStlThatReadsBack) {
    const TempFolder folder;
    VXScanner scanner({DispatchMode::inlineCall});
    scanner.SetModel(GridModel(2000));
    const std::string path = folder.path("mesh.stl");
    scanner.SaveTriangleModel(path, VXelementsApi::FileFormat::Stl);
    Stl stl;
    ASSERT_TRUE(readStl(path, stl));
    EXPECT_EQ(stl.header.substr(0, 16), "vxsim binary STL");
    EXPECT_EQ(stl.header[16], '\0');
    ASSERT_EQ(stl.triangles.size(), 1998u);
    // (0,0,3) (1,0,3) (0,1,3): normal +z.
    EXPECT_EQ(stl.triangles[0], (std::array<float, 12>{0, 0, 1, 0, 0, 3, 1, 0, 3, 0, 1, 3}));
    ASSERT_EQ(scanner.SavedFiles().size(), 1u);
    EXPECT_EQ(scanner.SavedFiles()[0].triangles, 1998u);
    EXPECT_EQ(scanner.SavedFiles()[0].size, 84u + 1998u * 50u);
    // An optional second reader: where admesh is not installed the check is skipped and the test
    // still passes.
    if (tvx::test::RunCommand("command -v admesh").exit == 0) {
        EXPECT_EQ(tvx::test::RunCommand(tvx::test::CommandLine("admesh", {"-c", path})).exit, 0);
    }
}

TEST(VXScannerSave, RaisesOnAMissingFolderAnEmptyPathOrAnotherFormat) {
    const TempFolder folder;
    VXScanner scanner({DispatchMode::inlineCall});
    scanner.SetModel(GridModel(10));
    EXPECT_THROW(scanner.SaveTriangleModel(folder.path("none/mesh.stl"), VXelementsApi::FileFormat::Stl),
                 VXelementsApi::VXelementsException);
    EXPECT_THROW(scanner.SaveTriangleModel("", VXelementsApi::FileFormat::Stl),
                 VXelementsApi::VXelementsException);
    EXPECT_THROW(scanner.SaveTriangleModel(folder.path("mesh.obj"), VXelementsApi::FileFormat::Obj),
                 VXelementsApi::VXelementsException);
    // The fault is thrown on entry, before format, path and folder are looked at, so its message
    // arrives although this path could be written.
    scanner.SetFault("SaveTriangleModel", "disk full");
    try {
        scanner.SaveTriangleModel(folder.path("mesh.stl"), VXelementsApi::FileFormat::Stl);
        FAIL();
    } catch (const VXelementsApi::VXelementsException& e) {
        EXPECT_EQ(e.Message(), "disk full");
    }
    EXPECT_TRUE(scanner.SavedFiles().empty());
}

TEST(ReadBinaryStl, ReadsWhatTheScannerWritesAndRejectsEveryPrefix) {
    const std::vector<unsigned char> bytes = BinaryStl(*GridModel(2000));
    std::string error;
    const auto model = ReadBinaryStl(bytes, error);
    ASSERT_NE(model, nullptr) << error;
    ASSERT_EQ(model->Triangles().size(), 1998u);
    // The reader does not merge shared corners: 1998 triangles give 5994 rows where the grid had
    // 2000.
    EXPECT_EQ(model->GetVertex()->Rows(), 3u * 1998u);
    EXPECT_EQ(model->GetVertex()->At(4, 1), 1.0f); // second triangle (1, 1001, 1000): vertex 1001
    EXPECT_EQ(BinaryStl(*model).size(), bytes.size());
    // Each length up to 200 is tried, which covers the head and the first two records (ending at
    // 134 and 184); beyond that, steps of 997 sample the rest at changing offsets within a record.
    for (std::size_t n = 0; n < bytes.size(); n += n < 200 ? 1 : 997) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ReadBinaryStl(std::vector<unsigned char>(bytes.begin(), bytes.begin() + n), error),
                  nullptr);
    }
    std::vector<unsigned char> lying = bytes;
    // The count becomes 0xFF0007CE, while the bytes still hold 1998 records.
    lying[83] = 0xFF; // a count far beyond the bytes
    EXPECT_EQ(ReadBinaryStl(lying, error), nullptr);
    EXPECT_NE(error.find("counts"), std::string::npos);
}

} // namespace

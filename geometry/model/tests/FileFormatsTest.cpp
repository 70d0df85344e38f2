// LoadFile and SaveDXF with stand-in readers and writers.
#include "geometry/model/CObject3D.h"
#include "geometry/model/IByteWriter.h"

#include "platform/win32/TextConversion.h"
#include "testing/ScratchEnvironment.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Geometry::Model {
namespace {

namespace fs = std::filesystem;

// Adds `adds` lines named after the reader, then accepts or refuses the file.
class FakeReader final : public IModelReader {
public:
    // Keeps the name's pointer without copying the text, so the text must outlive the reader; the
    // string literals used here do.
    FakeReader(const char16_t* name, unsigned adds, BOOL accepts)
        : m_name(name), m_adds(adds), m_accepts(accepts) {}

    // Records the path and adds its lines before it answers, so a refusing reader leaves both
    // traces for the tests to find.
    BOOL Read(const WCHAR* path, IObject3D& object) const noexcept override {
        calls.emplace_back(path);
        for (unsigned i = 0; i < m_adds; ++i) {
            object.AddLine(nullptr, nullptr, m_name, nullptr, nullptr, nullptr, 0, 0);
        }
        return m_accepts;
    }

    // Mutable because Read is const but must still note each call.
    mutable std::vector<std::u16string> calls;

private:
    const char16_t* m_name;
    unsigned m_adds;
    BOOL m_accepts;
};

// Writes the entity count and then succeeds or fails.
class FakeWriter final : public IModelWriter {
public:
    explicit FakeWriter(BOOL result) : m_result(result) {}

    BOOL Write(IByteWriter& file, const IObject3D& object) const noexcept override {
        const std::string text = std::to_string(object.GetCount()) + " entities\n";
        // The text goes out before m_result is looked at, so a writer set to fail still leaves its
        // line in the file. A failed write gives FALSE whatever m_result says.
        return file.Write(text.data(), static_cast<DWORD>(text.size())) && m_result;
    }

private:
    BOOL m_result;
};

// GoogleTest builds a new fixture for each test, so no test sees files left by another.
class ScratchFolder : public testing::Test {
protected:
    fs::path file(const char* name) const { return m_folder / name; }
    static std::u16string wide(const fs::path& path) { return tvx::Utf8ToUtf16(path.string()); }
    // Binary mode keeps line ends as they are on disk, so the comparison is byte for byte.
    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void write(const fs::path& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // SaveDXF opens the same path.
        std::ofstream(path, std::ios::binary) << text;
    }

    // Must stay above m_folder, which is initialised from it; members are initialised in the order
    // of their declaration.
    const tvx::test::TempFolder m_scratch;
    const fs::path m_folder = m_scratch.path("");
};

void addLines(CObject3D& object, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        object.AddLine(nullptr, nullptr, u"old", nullptr, nullptr, nullptr, 0, 0);
    }
}

TEST(LoadFile, WithoutReadersReadsNothingAndReturnsTheCountBefore) {
    CObject3D empty(u"part");
    EXPECT_EQ(empty.LoadFile(u"drawing.dxf"), 0u);
    EXPECT_EQ(empty.GetCount(), 0u);
    CObject3D five(u"part");
    addLines(five, 5);
    // The result is the count before the call, 5 here, and not the number of entities read.
    EXPECT_EQ(five.LoadFile(u"drawing.dxf"), 5u);
    EXPECT_EQ(five.GetCount(), 5u);
}

TEST(LoadFile, TriesTheReadersInOrderUntilOneAccepts) {
    // The third reader would accept too, which shows that asking stops at the first acceptance and
    // not at the end of the list.
    const FakeReader dxf(u"dxf", 2, FALSE), qmt(u"qmt", 3, TRUE), iges(u"iges", 1, TRUE);
    CObject3D object(u"part", CadFormats{{&dxf, &qmt, &iges}, nullptr});
    addLines(object, 5);
    // Returns 5, the count before loading, although the object then holds 5 + 2 + 3 = 10 entities.
    EXPECT_EQ(object.LoadFile(u"C:\\parts\\drawing.qmt"), 5u);
    EXPECT_EQ(dxf.calls, std::vector<std::u16string>{u"C:\\parts\\drawing.qmt"});
    EXPECT_EQ(qmt.calls, std::vector<std::u16string>{u"C:\\parts\\drawing.qmt"});
    EXPECT_TRUE(iges.calls.empty());
    // What the refusing DXF reader added stays; the QMT reader's entities follow it.
    ASSERT_EQ(object.GetCount(), 10u);
    // Indices 0 to 4 are the old lines, 5 and 6 come from the first reader and 7 to 9 from the
    // second.
    EXPECT_EQ(std::u16string(object.GetEntity(5)->GetName()), u"dxf");
    EXPECT_EQ(std::u16string(object.GetEntity(7)->GetName()), u"qmt");
}

TEST(LoadFile, LastReadersResultIsNotLookedAt) {
    const FakeReader dxf(u"dxf", 0, FALSE), qmt(u"qmt", 0, FALSE), iges(u"iges", 4, FALSE);
    CObject3D object(u"part", CadFormats{{&dxf, &qmt, &iges}, nullptr});
    // The count before was 0, so 0 comes back although four lines were added. The result alone
    // does not tell whether a reader accepted.
    EXPECT_EQ(object.LoadFile(u"drawing.igs"), 0u);
    EXPECT_EQ(iges.calls.size(), 1u);
    EXPECT_EQ(object.GetCount(), 4u);
}

using SaveDXF = ScratchFolder;

TEST_F(SaveDXF, CreatesTheFileAndHandsItToTheWriter) {
    const FakeWriter good(TRUE), failing(FALSE);
    struct Case {
        const char* name;
        const IModelWriter* writer;
        bool skipWrite;
        BOOL result;
        std::string contents;
    };
    // Skipping the write still creates the file, which empties an existing one, and needs no
    // writer. Without a writer and without skipping, the call must fail before it creates the
    // file, or the old contents would be lost.
    const Case cases[] = {
        {"skip write: empty file", &good, true, TRUE, ""},
        {"skip write needs no writer", nullptr, true, TRUE, ""},
        {"written", &good, false, TRUE, "2 entities\n"},
        {"writer failed", &failing, false, FALSE, "2 entities\n"},
        {"no writer: file left alone", nullptr, false, FALSE, "old contents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = file("out.dxf");
        // Puts known text in place first, so that an emptied file and an untouched one can be told
        // apart.
        write(path, "old contents");
        CObject3D object(u"part", CadFormats{{}, c.writer});
        addLines(object, 2);
        EXPECT_EQ(object.SaveDXF(wide(path).c_str(), c.skipWrite), c.result);
        EXPECT_EQ(contents(path), c.contents);
    }
}

TEST_F(SaveDXF, FailsWhenTheFileCannotBeCreated) {
    const FakeWriter good(TRUE);
    CObject3D object(u"part", CadFormats{{}, &good});
    // The folder "missing" does not exist and SaveDXF does not create it. Skipping the write
    // leaves creating the file as the only step that can fail.
    EXPECT_EQ(object.SaveDXF(wide(file("missing/out.dxf")).c_str(), true), FALSE);
    EXPECT_EQ(object.SaveDXF(wide(m_folder).c_str(), true), FALSE); // a folder
    EXPECT_EQ(object.SaveDXF(nullptr, true), FALSE);
}

TEST_F(SaveDXF, DriveLetterPathsAreMapped) {
    const tvx::test::ScratchEnvironment environment;
    const fs::path drives = environment.driveRoot();
    // The folder for drive C and its subfolder must exist first, since only the file itself is
    // created by the save.
    fs::create_directories(drives / "C" / "Out");
    const FakeWriter good(TRUE);
    CObject3D object(u"part", CadFormats{{}, &good});
    EXPECT_EQ(object.SaveDXF(u"C:\\Out\\part.dxf", false), TRUE);
    EXPECT_EQ(contents(drives / "C" / "Out" / "part.dxf"), "0 entities\n");
}

} // namespace
} // namespace Geometry::Model

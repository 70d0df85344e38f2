/*
 * Covers the small helpers the rest of the program leans on: vectors and transforms, an owning
 * array, stored byte layouts, string and file name handling, progress reports and the message
 * queue. Most cases are tables of inputs with exact expected results, edge cases included. The
 * trace sink, the progress journal, StopNow and the message queue outlive a single case, so a case
 * that changes one of them puts it back before it ends.
 */
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/ProgressJournal.h"
#include "platform/rudave/SerializeLOGFONT.h"
#include "platform/rudave/StopNow.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXObArray.h"
#include "platform/rudave/TVXProgress.h"
#include "platform/rudave/TVXTrace.h"
#include "platform/rudave/Transform.h"
#include "platform/rudave/Vector2D.h"
#include "platform/win32/WinUser.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tvx::test;

TEST(VectorHelpers, GeometryAndTolerantEquality) {
    // The tolerance of == lies between 1e-10 and 1e-8. EXPECT_EQ on vectors goes through the same
    // operator, so it is tolerant as well.
    EXPECT_TRUE(Vector(1, 2, 3) == Vector(1 + 1e-10, 2, 3 - 1e-10));
    EXPECT_FALSE(Vector(1, 2, 3) == Vector(1 + 1e-8, 2, 3));
    EXPECT_EQ(Vector(1, 0, 0).Cross({0, 1, 0}), Vector(0, 0, 1));
    EXPECT_DOUBLE_EQ(Vector(1, 2, 3).Distance({4, 6, 3}), 5.0);
    Vector zero;
    // Normalizing a zero vector must leave it zero; dividing by its length would fill it with NaN.
    zero.Normalize();
    EXPECT_TRUE(zero.IsZero());
    Vector scaled(1, -2, 0);
    scaled.Scale(2.0);
    EXPECT_EQ(scaled, Vector(2, -4, 0));
    struct Case {
        Vector a, b;
        double degrees;
    };
    // The vectors are of unequal lengths, so AngleBetween has to normalize by itself. A zero
    // vector has no direction and gives 0.
    const Case cases[] = {{{1, 0, 0}, {0, 3, 0}, 90.0},
                          {{1, 0, 0}, {-2, 0, 0}, 180.0},
                          {{1, 1, 0}, {1, 0, 0}, 45.0},
                          {{0, 0, 2}, {0, 0, 5}, 0.0},
                          {{0, 0, 0}, {1, 0, 0}, 0.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(c.a.AngleBetween(c.b), c.degrees, 1e-12) << c.degrees;
    }
}

TEST(TransformHelpers, AxesInverseIdentityAndDebug) {
    Transform t;
    EXPECT_TRUE(t.IsIdentity());
    // The arguments are the images of the x, y and z axes. The point (1, 0, 0) therefore goes to
    // (0, 1, 0) and, with the translation of 5, to (5, 1, 0).
    t.SetAxes({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}); // 90 degrees about z
    t.SetTranslation({5, 0, 0});
    EXPECT_FALSE(t.IsIdentity());
    EXPECT_EQ(t * Vector(1, 0, 0), Vector(5, 1, 0));
    Transform columns;
    columns.SetRotation({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    Transform angles;
    angles.SetRotation(Vector(0, 0, 90));
    // The overload with three axes and the one with an angle triple must build the same rotation:
    // one times the inverse of the other is the identity.
    EXPECT_TRUE((columns * !angles).IsIdentity());
    Transform inverse = t;
    inverse.Invert();
    EXPECT_TRUE((inverse * t).IsIdentity());
    std::vector<std::string> lines;
    TVXTrace::SetSink([&lines](const std::string& line) { lines.push_back(line); });
    t.Debug("T");
    // The sink holds a reference to the local lines, so it has to be taken off before this case
    // ends.
    TVXTrace::SetSink({});
    ASSERT_EQ(lines.size(), 4u);
    // Debug writes one line per matrix row, the label first and the translation in the last
    // column.
    EXPECT_EQ(lines[0], "T 0.000000 -1.000000 0.000000 5.000000");
    EXPECT_EQ(lines[3], "T 0.000000 0.000000 0.000000 1.000000");
}

// The smallest record the owning array can hold. Its single number shows whether a copy is
// separate from its source.
class HelperItem : public CObject {
    DECLARE_SERIAL(HelperItem)

public:
    HelperItem& operator=(const HelperItem& other) = default;
    LONG value = 0;
};
IMPLEMENT_SERIAL(HelperItem, CObject, 0)

TEST(TVXObArrayHelpers, AddCopyIsDeepAndDeleteAllEmpties) {
    HelperItem source;
    source.value = 4;
    TVXObArray<HelperItem> records;
    records.AddCopy(source);
    // Changed after the copy was added: a stored copy still reads 4, a shared object would read 5.
    source.value = 5;
    ASSERT_EQ(records.GetSize(), 1u);
    EXPECT_EQ(records[0]->value, 4);
    records.DeleteAll();
    EXPECT_TRUE(records.IsEmpty());
}

TEST(Records, Vector2DAndLogFontBytes) {
    Vector2D point(1.0, -2.0);
    // Two little-endian doubles, x before y: 1.0 ends in F0 3F and -2.0 ends in 00 C0.
    EXPECT_EQ(Store([&](CArchive& ar) { point.Serialize(ar); }),
              B({0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}));
    LOGFONTW font;
    font.lfHeight = -12;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfPitchAndFamily = 0x22;
    std::copy_n(u"Arial", 5, font.lfFaceName);
    // The height -12 is stored as F4 FF FF FF and the weight 700 = 0x2BC as BC 02 00 00, with
    // three zero fields between them. Eight single-byte fields follow, italic first and pitch
    // last. The face name is a CString: FF FE FF marks UTF-16 and 5 counts its characters.
    const Bytes expected = B({0xF4, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBC, 0x02, 0, 0}) +
                           B({1, 0, 0, 0, 0, 0, 0, 0x22}) + B({0xFF, 0xFE, 0xFF, 5}) + Utf16le(u"Arial");
    EXPECT_EQ(Store([&](CArchive& ar) { SerializeLOGFONT(ar, font); }), expected);
    LOGFONTW loaded;
    Load(expected, [&](CArchive& ar) { SerializeLOGFONT(ar, loaded); });
    EXPECT_EQ(loaded.lfHeight, -12);
    EXPECT_EQ(loaded.lfPitchAndFamily, 0x22);
    EXPECT_EQ(std::u16string(loaded.lfFaceName), u"Arial");
    // A face longer than the field is cut and stays terminated.
    const Bytes longFace = B({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
                           B({0, 0, 0, 0, 0, 0, 0, 0}) + B({40}) + Ascii(std::string(40, 'F'));
    // Without the FF FE FF mark the string has one byte per character. The field has 32 places, so
    // 31 letters and the terminator fit.
    Load(longFace, [&](CArchive& ar) { SerializeLOGFONT(ar, loaded); });
    EXPECT_EQ(std::u16string(loaded.lfFaceName), std::u16string(31, u'F'));
}

TEST(StringHelperNames, PurifyIncrementSplitAndRound) {
    struct Purify {
        std::string in, out;
    };
    // Forbidden and control characters become underscores; blanks and dots at the ends go. The
    // last two rows test the cut near 200 bytes. A two-byte letter that straddles it is dropped
    // whole, leaving 199 bytes. In the last row the cut leaves a dot at the end, which goes too,
    // so trimming must also happen after the cut.
    const Purify purify[] = {{"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
                             {" .name.txt. ", "name.txt"},
                             {std::string("tab\there\x7F"), "tab_here_"},
                             {" ... ", ""},
                             {std::string(199, 'x') + "\xC3\xA9" + "y", std::string(199, 'x')},
                             {std::string(198, 'x') + ". " + "zz", std::string(198, 'x')}};
    for (const Purify& c : purify) {
        EXPECT_EQ(StringHelper::PurifyFilename(CString(c.in)).str(), c.out) << c.in;
    }
    struct Increment {
        const char *in, *out;
    };
    // The digits at the end count as a number and carry: P9 gives P10 and P09 gives P10, not P010.
    // A name without such digits, even an empty one, gets a 1.
    const Increment increments[] = {{"P1", "P2"},   {"A", "A1"},   {"P9", "P10"},
                                    {"P09", "P10"}, {"99", "100"}, {"", "1"}};
    for (const Increment& c : increments) {
        EXPECT_EQ(StringHelper::IncrementName(c.in), c.out) << c.in;
    }
    // Preset so that a failed split shows that it left the folder alone. The first path has no
    // separator, the second has no file name after its last one.
    CString folder = "keep", name = "keep";
    EXPECT_FALSE(StringHelper::ExtractDirectoryAndFilenameFromPath("plain", folder, name));
    EXPECT_FALSE(StringHelper::ExtractDirectoryAndFilenameFromPath("C:\\dir\\", folder, name));
    EXPECT_EQ(folder, "keep");
    // Both kinds of slash separate, the last one decides, and the folder keeps it.
    EXPECT_TRUE(StringHelper::ExtractDirectoryAndFilenameFromPath("C:\\a/b\\c.txt", folder, name));
    EXPECT_EQ(folder, "C:\\a/b\\");
    EXPECT_EQ(name, "c.txt");
    EXPECT_EQ(StringHelper::ReplaceCharacters("a,b;c", ",;", ' '), "a b c");
    // 0.1 + 0.2 is 0.30000000000000004 as a double; after rounding it must be the very double the
    // literal 0.3 gives, so the comparison is exact.
    EXPECT_EQ(StringHelper::AdjustDoubleForRounding(0.1 + 0.2), 0.3);
    EXPECT_EQ(StringHelper::AdjustDoubleForRounding(1234567.123456789), 1234567.123);
}

TEST(StringHelperNames, FilesInDirectoryMatchCaseBlindAndSort) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tvx-files-" + std::to_string(::getpid()));
    // A directory whose name fits the pattern; it must not turn up among the files.
    std::filesystem::create_directories(folder / "sub.txt");
    for (const char* name : {"b.TXT", "B.txt", "a.txt", "c.dat", "a1.txt"}) {
        std::ofstream(folder / name) << "x";
    }
    CStringArray names;
    ASSERT_TRUE(StringHelper::GetFilesInDirectory(folder.string(), "*.t?t", names));
    std::vector<std::string> got;
    for (const CString& n : names) {
        got.push_back(n.str());
    }
    // The order ignores case and does not depend on how the file system lists the folder. The dot
    // sorts before the digit, so a.txt precedes a1.txt; B.txt and b.TXT tie without case and still
    // need a fixed order.
    EXPECT_EQ(got, (std::vector<std::string>{"a.txt", "a1.txt", "B.txt", "b.TXT"}));
    std::filesystem::remove_all(folder);
    // The folder is gone by now: a missing folder is reported as false, not as an empty list.
    EXPECT_FALSE(StringHelper::GetFilesInDirectory(folder.string(), "*", names));
}

TEST(TVXProgressSteps, UpdatesOfTwentyAndCancel) {
    tvx::ProgressJournal::Instance().Clear();
    TVXProgress progress;
    progress.Create("Connecting to Projector...");
    EXPECT_FALSE(progress.Cancelled());
    progress.Update(5);
    progress.Update(3, 7);
    const std::vector<tvx::ProgressReport> reports = tvx::ProgressJournal::Instance().Reports();
    // The title from Create and the two updates; asking Cancelled leaves no report. An update
    // without a total counts out of 20.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1].kind, tvx::ProgressReport::Kind::progress);
    EXPECT_EQ(reports[1].position, 5);
    EXPECT_EQ(reports[1].total, 20);
    EXPECT_EQ(reports[2].total, 7);
    // Cancelled follows this global flag. It is cleared again below so that later cases do not
    // start out cancelled.
    StopNow = true;
    EXPECT_TRUE(progress.Cancelled());
    progress.Kill();
    progress.Kill();
    StopNow = false;
    // Killed twice, closed once; the object opens again.
    EXPECT_EQ(tvx::ProgressJournal::Instance().Reports().size(), 4u);
    EXPECT_EQ(tvx::ProgressJournal::Instance().Reports().back().kind, tvx::ProgressReport::Kind::closed);
    progress.Create("Again");
    EXPECT_TRUE(progress.IsOpen());
    tvx::ProgressJournal::Instance().Clear();
}

TEST(TVXProgressSteps, WaitingMessagesLeaveTheQuitMessageQueued) {
    PostQuitMessage(7);
    // Handling the waiting messages must not swallow WM_QUIT, or the main message loop would never
    // learn that it should end. The exit code 7 has to survive in wParam.
    ProcessWaitingMessages();
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(StringHelperNames, CsvItemsAsTheyStandAndRemovedCharacters) {
    struct Case {
        const char* row;
        int index;
        const char* item;
    };
    // Items count from 0 and come back untouched, blanks and line end included. An index past the
    // end gives the same empty string as an empty item, so a caller cannot tell the two apart.
    const Case cases[] = {{"GetOperatorDBInfo,OK,C:\\LPT,JobA\r\n", 3, "JobA\r\n"},
                          {"a, b ,c", 1, " b "},
                          {"a,b", 2, ""},
                          {"", 0, ""},
                          {"a,,c", 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(StringHelper::GetCSVItem(c.row, c.index), CString(c.item));
    }
    // Each occurrence goes, not just the first: both colons are missing from the result.
    EXPECT_EQ(StringHelper::RemoveCharacters("C:\\LPT:\\", ":"), CString("C\\LPT\\"));
    EXPECT_EQ(StringHelper::RemoveCharacters("done\r\n", "\r\n"), CString("done"));
    EXPECT_EQ(StringHelper::StripSpaces(" My Tool .xml"), CString("MyTool.xml"));
    EXPECT_EQ(StringHelper::ExtractExtensionFromPathname("C:\\a.b\\Wing.XML"), CString("XML"));
    // The dot in the folder name a.b must not be taken for the start of an extension.
    EXPECT_EQ(StringHelper::ExtractExtensionFromPathname("C:\\a.b\\Wing"), CString());
}

} // namespace

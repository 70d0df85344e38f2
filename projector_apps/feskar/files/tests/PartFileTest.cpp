/*
 * Writes parts to disk, reads them back and gives the reader unusual or broken XML, checking
 * bytes, ply trees and message boxes. Parts are built by hand with NewPly and NewPoint, and
 * ShapeOf reduces them to names, numbers and children that compare as plain values. LptFileTest
 * supplies a folder for each test and a fixed clock, which is why written times can be expected
 * literally. libxml2 also parses the output, to show that it is well-formed XML.
 */
#include "platform/win32/MessageSink.h"
#include "platform/win32/WinUser.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/tests/LptTestSupport.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using feskar::test::LptFileTest;

// The point has no normal until SetNormal is called, and it belongs to the array it is added to.
LPTProjPoint* NewPoint(int number, const char* name, Vector position) {
    auto* point = new LPTProjPoint;
    point->m_number = number;
    point->name = name;
    point->position = position;
    return point;
}

LPTPly* NewPly(const char* name) {
    auto* ply = new LPTPly;
    ply->m_name = name;
    return ply;
}

// A top ply "Top" without points holding the child "Child" with a point with a normal and one
// without.
LPTPart TopWithChild() {
    LPTPart part;
    LPTPly* top = NewPly("Top");
    LPTPly* child = NewPly("Child");
    LPTProjPoint* withNormal = NewPoint(1, "A", {1, 2, 3});
    // Only this point gets a normal, so one file shows both ways the writer prints IVAL, JVAL and
    // KVAL.
    withNormal->SetNormal({0, 0, 1});
    child->m_points.Add(withNormal);
    child->m_points.Add(NewPoint(2, "B", {4.5, -5, 6}));
    top->m_plies.Add(child);
    part.m_plies.Add(top);
    return part;
}

bool WellFormedForLibxml2(const std::string& bytes) {
    // The options keep libxml2 off the network and silent, so the returned document alone tells
    // the outcome.
    xmlDocPtr document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "part.xml", "UTF-8",
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool parsed = document != nullptr;
    // xmlFreeDoc accepts null, so the failed case needs no branch.
    xmlFreeDoc(document);
    return parsed;
}

std::string Repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// The defaulted comparison goes down through the children, so one EXPECT_EQ checks a whole tree.
struct Shape {
    std::string name;
    std::vector<int> numbers;
    std::vector<Shape> children;
    bool operator==(const Shape&) const = default;
};

Shape ShapeOf(const LPTPly& ply) {
    Shape shape{ply.m_name.GetString(), {}, {}};
    for (const LPTProjPoint* point : ply.m_points) {
        shape.numbers.push_back(point->m_number);
    }
    for (const LPTPly* child : ply.m_plies) {
        shape.children.push_back(ShapeOf(*child));
    }
    return shape;
}

std::vector<Shape> ShapeOf(const LPTPart& part) {
    std::vector<Shape> shapes;
    for (const LPTPly* ply : part.m_plies) {
        shapes.push_back(ShapeOf(*ply));
    }
    return shapes;
}

TEST_F(LptFileTest, PartIsWrittenByteForByte) {
    LPTPart part = TopWithChild();
    const std::string path = PathOf("wing.xml");
    ASSERT_TRUE(part.WriteFile(path.c_str()));
    // NAME is the file name without folder and extension. HIGHESTPLY counts Top and Child
    // together, while TopLayers counts Top alone. A set normal is printed with six decimals, a
    // missing one as a bare 0.
    const std::string expected =
        "<XML>\r\n\t<PART NAME=\"wing\" STATUS=\"TVX\" DBVERSION=\"3.11.1\" FILEDATE=\"2024/05/06 07:08:09\" "
        "INVERTNORMALS=\"\" HIGHESTPLY=\"2\" MODIFIED=\"2024/05/06 07:08:09\" TopLayers=\"1\" "
        "DEFAULTLASER=\"0\" USEASSIGNEDLASERS=\"\">\r\n"
        "<PLY NAME=\"Top\">\r\n"
        "<INSTRUCTIONS />\r\n"
        "<NOTES />\r\n"
        "<PLY NAME=\"Child\">\r\n"
        "<POINT NUMBER=\"1\" NAME=\"A\" XVAL=\"1.000000\" YVAL=\"2.000000\" ZVAL=\"3.000000\" "
        "IVAL=\"0.000000\" JVAL=\"0.000000\" KVAL=\"1.000000\" />\r\n"
        "<POINT NUMBER=\"2\" NAME=\"B\" XVAL=\"4.500000\" YVAL=\"-5.000000\" ZVAL=\"6.000000\" "
        "IVAL=\"0\" JVAL=\"0\" KVAL=\"0\" />\r\n"
        "<INSTRUCTIONS />\r\n"
        "<NOTES />\r\n"
        "</PLY>\r\n"
        "</PLY>\r\n"
        "</PART></XML>\r\n";
    EXPECT_EQ(Contents(path), expected);
    EXPECT_TRUE(WellFormedForLibxml2(Contents(path)));
    // The write works out the counts and times itself and keeps them in the part.
    EXPECT_EQ(part.m_highestPly, 2);
    EXPECT_EQ(part.m_topLayers, 1);
    EXPECT_EQ(part.m_modified, feskar::test::kNowText);
    EXPECT_EQ(part.m_fileDate, feskar::test::kNowText);
}

TEST_F(LptFileTest, PartRoundTripRaisesGrandchildrenAndCountsPlies) {
    LPTPart part;
    LPTPly* first = NewPly("First");
    first->m_points.Add(NewPoint(1, "P1", {1, 1, 1}));
    LPTPly* child = NewPly("Child");
    LPTPly* grandchild = NewPly("Grandchild");
    grandchild->m_points.Add(NewPoint(7, "G", {0.5, 0.25, 0}));
    child->m_plies.Add(grandchild);
    first->m_plies.Add(child);
    part.m_plies.Add(first);
    // The special characters must come back from their entities unchanged, in ply names as well as
    // in point names.
    LPTPly* second = NewPly("Second & <third> \"quoted\"");
    second->m_points.Add(NewPoint(3, "a&b<c>d\"e", {-1, -2, -3}));
    part.m_plies.Add(second);

    const std::string path = PathOf("round.trip.xml");
    ASSERT_TRUE(part.WriteFile(path.c_str()));
    EXPECT_TRUE(WellFormedForLibxml2(Contents(path)));
    // First, Child, Grandchild and Second make 4 plies, of which 2 are at the top.
    EXPECT_EQ(part.m_highestPly, 4);
    EXPECT_EQ(part.m_topLayers, 2);

    LPTPart read;
    read.Clear();
    ASSERT_TRUE(read.ReadFile(path.c_str()));
    // Only the last extension is dropped, so the first dot of "round.trip.xml" stays.
    EXPECT_EQ(read.m_name, "round.trip");
    EXPECT_EQ(read.m_highestPly, 4);
    EXPECT_EQ(read.m_topLayers, 2);
    // Grandchild comes back beside Child under First, since the reader raises deeper plies to the
    // second level. The number of plies stays 4.
    const std::vector<Shape> expected = {
        {"First", {1}, {{"Child", {}, {}}, {"Grandchild", {7}, {}}}},
        {"Second & <third> \"quoted\"", {3}, {}},
    };
    EXPECT_EQ(ShapeOf(read), expected);
    const LPTProjPoint& point = *read.m_plies[1]->m_points[0];
    EXPECT_EQ(point.name, "a&b<c>d\"e");
    EXPECT_EQ(point.position, Vector(-1, -2, -3));
    EXPECT_TRUE(point.HasNormal()); // read back, every point has one
}

TEST_F(LptFileTest, PartReaderDropsPointsItCannotPlace) {
    struct Case {
        const char* name;
        std::string xml;
        bool ok;
        std::vector<Shape> shapes;
    };
    // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits, so its point must be dropped,
    // while " +12abc" reads as 12. "1e999" and "nan" give positions that aren't finite and drop
    // their points, but "x" reads as 0 and keeps point 3. The point in the nameless ply goes with
    // it and doesn't move to B. 255 elements inside XML make the deepest nesting allowed, 256.
    const Case cases[] = {
        {"point without number or with -1",
         "<XML><PART><PLY NAME=\"A\"><POINT NAME=\"x\"/><POINT NUMBER=\"-1\"/><POINT NUMBER=\"4\"/>"
         "</PLY></PART></XML>",
         true,
         {{"A", {4}, {}}}},
        {"point before any ply", "<XML><POINT NUMBER=\"1\"/><PLY NAME=\"A\"/></XML>", true, {{"A", {}, {}}}},
        {"number beyond int",
         "<XML><PLY NAME=\"A\"><POINT NUMBER=\"4294967297\"/><POINT NUMBER=\" +12abc\"/>"
         "</PLY></XML>",
         true,
         {{"A", {12}, {}}}},
        {"point not finite",
         "<XML><PLY NAME=\"A\"><POINT NUMBER=\"1\" XVAL=\"1e999\"/><POINT NUMBER=\"2\" "
         "YVAL=\"nan\"/><POINT NUMBER=\"3\" ZVAL=\"x\"/></PLY></XML>",
         true,
         {{"A", {3}, {}}}},
        {"ply without name",
         "<XML><PLY><POINT NUMBER=\"1\"/></PLY><PLY NAME=\"B\"/></XML>",
         true,
         {{"B", {}, {}}}},
        {"no element", "<?xml version=\"1.0\"?><!-- nothing -->", false, {}},
        {"not XML", "<XML><PLY NAME=\"A\"></XML>", false, {}},
        {"nested too deeply", Repeated("<a>", 300), false, {}},
        {"nested as deep as allowed",
         "<XML><PLY NAME=\"A\"/>" + Repeated("<a>", 255) + Repeated("</a>", 255) + "</XML>",
         true,
         {{"A", {}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LPTPart part;
        EXPECT_EQ(part.ReadBytes(c.xml), c.ok);
        // Refused texts expect an empty list, so no ply from a failed read may remain.
        EXPECT_EQ(ShapeOf(part), c.shapes);
    }
}

TEST_F(LptFileTest, PartReaderKeepsNamesOfEitherEncoding) {
    LPTPart utf8;
    ASSERT_TRUE(utf8.ReadBytes("<XML><PLY NAME=\"Fl\xC3\xBCgel\"/></XML>"));
    EXPECT_EQ(utf8.m_plies[0]->m_name, "Fl\xC3\xBCgel");
    LPTPart cp1252;
    // FC can't start a UTF-8 sequence, so the whole text is read as Windows-1252, where 80 is the
    // euro sign.
    ASSERT_TRUE(cp1252.ReadBytes("<XML><PLY NAME=\"Fl\xFCgel \x80\"/></XML>"));
    EXPECT_EQ(cp1252.m_plies[0]->m_name, "Fl\xC3\xBCgel \xE2\x82\xAC");
}

TEST_F(LptFileTest, ClearAndEveryReadForgetTheCurrentPly) {
    LPTPart part;
    ASSERT_TRUE(part.ReadBytes("<XML><PLY NAME=\"A\"/></XML>"));
    ASSERT_NE(part.m_currentPly, nullptr);
    part.Clear();
    EXPECT_EQ(part.m_currentPly, nullptr);
    // Clear sets the file date to the current time instead of emptying it.
    EXPECT_EQ(part.m_fileDate, feskar::test::kNowText);
    EXPECT_EQ(part.m_name, "");
    ASSERT_TRUE(part.ReadBytes("<XML><PLY NAME=\"A\"/></XML>"));
    ASSERT_TRUE(part.ReadBytes("<XML><POINT NUMBER=\"5\"/></XML>")); // no ply of its own read
    // The ply of the earlier read stays in the part, but point 5 doesn't join it, because each
    // read starts without a current ply.
    EXPECT_EQ(ShapeOf(part), (std::vector<Shape>{{"A", {}, {}}}));
}

// The folder is missing and the base name in the working folder is taken by a folder: every try
// fails, each but the last with a box.
TEST_F(LptFileTest, FailedWriteShowsEachFailedTryButTheLast) {
    // A folder named like the base name of p.xml blocks the last try, which would write to that
    // name in the working folder.
    std::filesystem::create_directories(m_dir / "p");
    const std::string path = PathOf("missing/p.xml");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    // The sink is shared by the whole process, so boxes of earlier tests must go first.
    tvx::MessageSink::Instance().ClearRecords();
    LPTPart part = TopWithChild();
    const bool written = part.WriteFile(path.c_str());
    // Put back before the checks, so that a failing one can't leave later tests in this folder.
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(written);
    EXPECT_EQ(part.m_highestPly, 1); // unchanged by a write that did not happen
    const auto boxes = tvx::MessageSink::Instance().Records();
    // Three tries fail, and the last one reports only through the return value.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(boxes[0].text.empty());
    // The mask picks the icon bits out of the box type, leaving the buttons aside.
    EXPECT_EQ(boxes[0].type & 0xF0u, MB_ICONERROR);
}

// The old file is replaced whole, and nothing else is left in its folder.
TEST_F(LptFileTest, WriteReplacesTheOldFileWhole) {
    const std::string path = PathOf("w.xml");
    // Longer than the new text, so leftover bytes of the old file would show at its end.
    Put(path, std::string(5000, 'x'));
    LPTPart part = TopWithChild();
    ASSERT_TRUE(part.WriteFile(path.c_str()));
    EXPECT_TRUE(Contents(path).starts_with("<XML>\r\n\t<PART NAME=\"w\""));
    EXPECT_TRUE(Contents(path).ends_with("</PART></XML>\r\n"));
    // One entry means that no temporary file stayed behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);
}

TEST_F(LptFileTest, WriteThatFindsNoFileShowsNoBox) {
    tvx::MessageSink::Instance().ClearRecords();
    LPTPart part = TopWithChild();
    // With no old file the first try already succeeds, so there is no failure to show.
    ASSERT_TRUE(part.WriteFile(PathOf("new.xml").c_str()));
    EXPECT_TRUE(tvx::MessageSink::Instance().Records().empty());
    EXPECT_TRUE(std::filesystem::exists(PathOf("new.xml")));
}

} // namespace

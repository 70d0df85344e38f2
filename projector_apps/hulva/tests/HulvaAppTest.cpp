/*
 * Drives HulvaApp against the simulated laser component and checks its return values, the settings
 * kept in m_pInstrument, and what reached the component, the message boxes or the disk. The
 * fixture starts each of its tests with projector 1 online and an empty call log. calls() drains
 * that log, so a test calls it just before a step whose traffic it wants to see alone. Blocks
 * within a test often build on the files and part name left by the block before, so their order
 * matters. The last test needs no app and checks the bytes of the stored settings.
 */
#include "projector_apps/hulva/HulvaApp.h"
#include "platform/com/ComRuntime.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageSink.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/hulva/OVHulvaProjector.h"
#include "projector_apps/hulva/tests/HulvaAppFixture.h"
#include "sim/laserguide/LaserGuideServer.h"
#include "sim/laserguide/LaserGuideSim.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using tvx::test::B;
using tvx::test::Bytes;
using tvx::test::F64;
using tvx::test::Load;
using tvx::test::Store;
using tvx::test::operator+;
using tvx::testing::HulvaAppTest;
namespace lg = tvx::sim::laserguide;

// Only the message and its key code are set; the window handle and the rest stay zero, so the
// filter can decide on these two alone.
MSG key(UINT message, WPARAM code) {
    MSG msg{};
    msg.message = message;
    msg.wParam = code;
    return msg;
}

// a.txt is the only file in Jobs, so stepping with F4 wraps round to it and gives the same
// ProjectFile call as projecting the current part.
TEST_F(HulvaAppTest, KeyFilter) {
    CWnd main;
    m_app.m_pMainWnd = &main;
    m_app.m_pInstrument->PartName = "C:\\Jobs\\a.txt";
    write("C/Jobs/a.txt", "PENUP\r\n");
    struct Case {
        // consumed[i] is the answer expected for messages[i], while calls lists what the whole
        // sequence sends to the component.
        const char* name;
        std::vector<MSG> messages;
        std::vector<BOOL> consumed;
        std::vector<std::string> calls;
    };
    // The function keys act on release. Holding F7 repeats its key-down, and all three pass
    // unconsumed; the one key-up stops the projection once. Escape is the exception and is already
    // consumed on the press.
    const Case cases[] = {
        {"escape pressed", {key(WM_KEYDOWN, VK_ESCAPE)}, {TRUE}, {}},
        {"F7 held, released once",
         {key(WM_KEYDOWN, 0x76), key(WM_KEYDOWN, 0x76), key(WM_KEYDOWN, 0x76), key(WM_KEYUP, 0x76)},
         {FALSE, FALSE, FALSE, TRUE},
         {"StopProjection [1]"}},
        {"F5 and F8 project the part",
         {key(WM_KEYUP, 0x74), key(WM_KEYUP, 0x77)},
         {TRUE, TRUE},
         {R"(ProjectFile [1,"C:\\Jobs\\a.txt",0,1,0,0,0])",
          R"(ProjectFile [1,"C:\\Jobs\\a.txt",0,1,0,0,0])"}},
        {"F4 steps", {key(WM_KEYUP, 0x73)}, {TRUE}, {R"(ProjectFile [1,"C:\\Jobs\\a.txt",0,1,0,0,0])"}},
        {"F3 and other keys up are consumed", {key(WM_KEYUP, 0x72), key(WM_KEYUP, 'A')}, {TRUE, TRUE}, {}},
        {"other keys down pass", {key(WM_KEYDOWN, 'A'), key(WM_CHAR, 'a')}, {FALSE, FALSE}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            // The filter takes a pointer to a message it may change, so it gets a copy and the
            // const table stays as written.
            MSG msg = c.messages[i];
            EXPECT_EQ(m_app.PreTranslateMessage(&msg), c.consumed[i]) << i;
        }
        std::vector<std::string> made;
        for (const std::string& call : calls()) {
            // rfind with start 0 can match only at the front, so this is a prefix test. It drops
            // the GetResultText queries, leaving just the commands to compare.
            if (call.rfind("GetResultText", 0) != 0) {
                made.push_back(call);
            }
        }
        EXPECT_EQ(made, c.calls);
    }
    // The app outlives the local window, so the pointer must not stay set when the test body ends.
    // Clearing it also sets up the last check.
    m_app.m_pMainWnd = nullptr;
    MSG escape = key(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(m_app.PreTranslateMessage(&escape)); // no main window: the default handling
}

// The files are created out of order, so the expected a, b, c sequence has to come from their
// names. notes.doc lies among them to show that it is not stepped onto.
TEST_F(HulvaAppTest, Stepping) {
    for (const char* name : {"b.txt", "a.txt", "c.txt", "notes.doc"}) {
        write(std::string("C/Jobs/") + name, "PENUP\r\n");
    }
    struct Case {
        const char* name;
        const char* part;
        bool forward;
        const char* expect;
    };
    // A part that is not among the patterns has no place in the sequence, so next starts at the
    // first file and previous at the last. B.TXT still finds b.txt, so its next file is c.txt.
    const Case cases[] = {
        {"next", "C:\\Jobs\\a.txt", true, "C:\\Jobs\\b.txt"},
        {"next wraps", "C:\\Jobs\\c.txt", true, "C:\\Jobs\\a.txt"},
        {"previous", "C:\\Jobs\\c.txt", false, "C:\\Jobs\\b.txt"},
        {"previous wraps", "C:\\Jobs\\a.txt", false, "C:\\Jobs\\c.txt"},
        {"missing file: next is the first", "C:\\Jobs\\gone.txt", true, "C:\\Jobs\\a.txt"},
        {"not a pattern: previous is the last", "C:\\Jobs\\notes.doc", false, "C:\\Jobs\\c.txt"},
        {"names compare without case", "C:\\Jobs\\B.TXT", true, "C:\\Jobs\\c.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own starting part, so none depends on where the one before ended.
        m_app.m_pInstrument->PartName = c.part;
        EXPECT_TRUE(c.forward ? m_app.NextPattern() : m_app.PreviousPattern());
        EXPECT_EQ(m_app.m_pInstrument->PartName, c.expect);
    }
    // A refused projection keeps the step.
    lg::LaserGuideSim::Instance().SetFault("ProjectFile", lg::Fault{9, S_OK, true});
    // PartName moves from a.txt to b.txt although the call returns false. ProjectHostPattern
    // behaves differently: there a refusal leaves the former name in place.
    m_app.m_pInstrument->PartName = "C:\\Jobs\\a.txt";
    EXPECT_FALSE(m_app.NextPattern());
    EXPECT_EQ(m_app.m_pInstrument->PartName, "C:\\Jobs\\b.txt");
    // An empty folder changes nothing.
    std::filesystem::create_directories(m_root / "C" / "Empty");
    // x.txt does not exist either, but here there is no first file to fall back on, so the step
    // fails and the name stays.
    m_app.m_pInstrument->PartName = "C:\\Empty\\x.txt";
    EXPECT_FALSE(m_app.NextPattern());
    EXPECT_EQ(m_app.m_pInstrument->PartName, "C:\\Empty\\x.txt");
}

// Builds one block of a host packet on the heap; the tests add each one to a packet's items. An
// empty list gives a block without points, which the writer has to accept and which WriterFilters
// fills afterwards.
ProjectorPoints* ply(const char* name, std::initializer_list<Vector> points) {
    auto* out = new ProjectorPoints();
    out->name = name;
    for (const Vector& p : points) {
        auto* point = new ProjectorPointAndNormal();
        point->position = p;
        out->points.Add(point);
    }
    return out;
}

// The blocks run as one story on the same instrument: Wings1.txt is created, then appended to, its
// folder is used for the unnamed part, and so on. Moving a block changes the PartName the next one
// starts from.
TEST_F(HulvaAppTest, PatternWriter) {
    OVHulvaProjector& inst = *m_app.m_pInstrument;
    {
        // No pattern and no target file: a new part in the host's data folder; blocks of several
        // points, one point and none.
        OVIPProjector packet;
        // The file is named after the first block, with characters unfit for a file name replaced:
        // the asterisk in "Wing*1" comes out as an s, giving Wings1.txt.
        packet.items.Add(ply("Wing*1", {Vector(0, 0, 0), Vector(10, 0, 0), Vector(10, 5, 0)}));
        packet.items.Add(ply("", {Vector(1.5, -2, 3)}));
        packet.items.Add(ply("", {}));
        // Zero asks to add to the current part, but there is none yet, so the app starts a new
        // part and sets NewPart to 1 itself.
        inst.NewPart = 0;
        EXPECT_TRUE(m_app.ProjectHostPattern(packet));
        EXPECT_EQ(inst.NewPart, 1);
        EXPECT_EQ(inst.PartName, "C:\\Orvalis Data\\Wings1.txt");
        // Every block opens with PENUP and a GOTO to its first point; PENDOWN comes only when more
        // points follow. So the three-point block gives five lines, the single point two, and the
        // empty block the lone PENUP at the end.
        EXPECT_EQ(read("C/Orvalis Data/Wings1.txt"),
                  "PENUP\r\nGOTO  0.000000  0.000000  0.000000\r\nPENDOWN\r\nGOTO  10.000000  0.000000  "
                  "0.000000\r\n"
                  "GOTO  10.000000  5.000000  0.000000\r\nPENUP\r\nGOTO  1.500000  -2.000000  3.000000\r\n"
                  "PENUP\r\n");
    }
    {
        // Adding to the current part appends, twice.
        inst.NewPart = 0;
        // The second round shows that an append keeps what the first one added. The block's name
        // "Other" has no effect, since the current part keeps its file.
        for (int i = 0; i < 2; ++i) {
            OVIPProjector packet;
            packet.items.Add(ply("Other", {Vector(7, 8, 9)}));
            EXPECT_TRUE(m_app.ProjectHostPattern(packet));
        }
        const std::string text = read("C/Orvalis Data/Wings1.txt");
        std::string twice = "PENUP\r\nGOTO  7.000000  8.000000  9.000000\r\n";
        twice += twice;
        // Without this the unsigned subtraction below could wrap round on a short file and make
        // substr throw. Strictly greater also means that the lines from before the appends are
        // still there.
        ASSERT_GT(text.size(), twice.size());
        EXPECT_EQ(text.substr(text.size() - twice.size()), twice);
        EXPECT_EQ(inst.PartName, "C:\\Orvalis Data\\Wings1.txt");
    }
    {
        // An unnamed part beside the current one; a name that purifies to nothing alike.
        inst.NewPart = 1;
        // The folder comes from the current part, still in Orvalis Data, and both names must lead
        // to the same fallback file name.
        for (const char* name : {"", "..."}) {
            OVIPProjector packet;
            packet.items.Add(ply(name, {Vector(1, 1, 1)}));
            EXPECT_TRUE(m_app.ProjectHostPattern(packet));
            EXPECT_EQ(inst.PartName, "C:\\Orvalis Data\\PartFromOV.txt");
        }
    }
    {
        // With a target file, the first part goes into "Projections\" beside it.
        inst.PartName.Empty();
        // PartName is empty here, so the target file decides the folder. The fixture creates only
        // Jobs, so Projections has to be made by the app.
        inst.AutoAlignFile = "C:\\Jobs\\wing.txt";
        OVIPProjector packet;
        packet.items.Add(ply("Flap", {Vector(1, 1, 1)}));
        EXPECT_TRUE(m_app.ProjectHostPattern(packet));
        EXPECT_EQ(inst.PartName, "C:\\Jobs\\Projections\\Flap.txt");
        EXPECT_TRUE(std::filesystem::exists(m_root / "C/Jobs/Projections/Flap.txt"));
    }
    {
        // A refused projection keeps the current pattern.
        lg::LaserGuideSim::Instance().SetFault("ProjectFile", lg::Fault{6, S_OK, true});
        OVIPProjector packet;
        // Rib.txt would become the current part if the projection succeeded; after result 6 the
        // name still points to Flap.txt.
        packet.items.Add(ply("Rib", {Vector(1, 1, 1)}));
        EXPECT_FALSE(m_app.ProjectHostPattern(packet));
        EXPECT_EQ(inst.PartName, "C:\\Jobs\\Projections\\Flap.txt");
    }
    {
        // A folder that cannot be written: the box, nothing projected.
        inst.PartName = "C:\\Missing\\x.txt";
        // Drops the calls of the earlier blocks, so that the final check covers this attempt only.
        calls();
        OVIPProjector packet;
        packet.items.Add(ply("Rib", {Vector(1, 1, 1)}));
        EXPECT_FALSE(m_app.ProjectHostPattern(packet));
        const std::vector<tvx::MessageBoxRecord> boxes = tvx::MessageSink::Instance().Records();
        // back() on an empty vector is undefined, so the test stops here if no box was shown.
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().caption, "Could Not Open File");
        // Only the start of the text is compared; what follows the line break is left open.
        EXPECT_EQ(boxes.back().text.rfind(
                      "Could not open pattern (part) file C:\\Missing\\Rib.txt for writing.\n", 0),
                  0u);
        EXPECT_EQ(boxes.back().type, 0x40010u);
        EXPECT_TRUE(calls().empty());
    }
}

// Only the filter type is changed in the table, so the captions show the default limits: 12
// degrees, 20 points and 2.00 inches. The refusal at the end relies on the file the last case
// leaves behind.
TEST_F(HulvaAppTest, WriterFilters) {
    OVHulvaProjector& inst = *m_app.m_pInstrument;
    FilterSettings& filter = *m_app.m_pFilterSettings;
    EXPECT_EQ(m_app.GetFilterText(), "Filter:  NONE SET");
    struct Case {
        const char* name;
        int type;
        std::vector<Vector> points;
        const char* caption;
        const char* file;
    };
    // With the angle filter, (10,0,0) lies on a straight line, a turn of 0 degrees, and goes; the
    // 90 degree corner at (20,0,0) stays. Asking for 20 points of five keeps all five. With
    // distance 2, the point at 1 is too near the start, and the one at 5 lies only 0.5 before the
    // end, so just the two ends remain.
    const Case cases[] = {
        {"minimum angle",
         FilterSettings::kMinAngle,
         {Vector(0, 0, 0), Vector(10, 0, 0), Vector(20, 0, 0), Vector(20, 10, 0)},
         "Filter: Min Angle 12.0 deg.",
         "PENUP\r\nGOTO  0.000000  0.000000  0.000000\r\nPENDOWN\r\nGOTO  20.000000  0.000000  0.000000\r\n"
         "GOTO  20.000000  10.000000  0.000000\r\n"},
        {"number of points",
         FilterSettings::kNumPoints,
         {Vector(0, 0, 0), Vector(1, 0, 0), Vector(2, 0, 0), Vector(3, 0, 0), Vector(4, 0, 0)},
         "Filter: 20 Pts.",
         "PENUP\r\nGOTO  0.000000  0.000000  0.000000\r\nPENDOWN\r\nGOTO  1.000000  0.000000  0.000000\r\n"
         "GOTO  2.000000  0.000000  0.000000\r\nGOTO  3.000000  0.000000  0.000000\r\n"
         "GOTO  4.000000  0.000000  0.000000\r\n"},
        {"minimum distance",
         FilterSettings::kMinDistance,
         {Vector(0, 0, 0), Vector(1, 0, 0), Vector(5, 0, 0), Vector(5.5, 0, 0)},
         "Filter: Min Dist.   2.00 in.",
         "PENUP\r\nGOTO  0.000000  0.000000  0.000000\r\nPENDOWN\r\nGOTO  5.500000  0.000000  0.000000\r\n"},
    };
    inst.NewPart = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        filter.m_filterType = c.type;
        EXPECT_EQ(m_app.GetFilterText(), c.caption);
        OVIPProjector packet;
        auto* p = ply("Filtered", {});
        for (const Vector& v : c.points) {
            auto* point = new ProjectorPointAndNormal();
            point->position = v;
            p->points.Add(point);
        }
        packet.items.Add(p);
        // Clearing the name makes each case start Filtered.txt anew. The exact comparison below
        // would fail if lines of the case before were still in it.
        inst.PartName.Empty();
        EXPECT_TRUE(m_app.ProjectHostPattern(packet));
        EXPECT_EQ(read("C/Orvalis Data/Filtered.txt"), c.file);
    }

    // Fewer than two points asked for: refused before the file opens, whatever the part mode.
    filter.m_filterType = FilterSettings::kNumPoints;
    filter.m_numPoints = 1;
    EXPECT_EQ(m_app.GetFilterText(), "Filter: 1 Pts.");
    calls();
    // Mode 0 would append and mode 1 would start the file again. In both, the file must still hold
    // the text of the last table case, which shows that it was neither extended nor emptied.
    for (const int newPart : {0, 1}) {
        SCOPED_TRACE(newPart);
        inst.NewPart = newPart;
        inst.PartName = "C:\\Orvalis Data\\Filtered.txt";
        OVIPProjector packet;
        packet.items.Add(ply("Filtered", {Vector(0, 0, 0), Vector(1, 1, 1), Vector(2, 2, 2)}));
        EXPECT_FALSE(m_app.ProjectHostPattern(packet));
        EXPECT_EQ(read("C/Orvalis Data/Filtered.txt"), cases[2].file);
        EXPECT_EQ(tvx::MessageSink::Instance().Records().back().text, "You must reqest at least 2 points.");
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(HulvaAppTest, DeviceOperations) {
    // g_crossShown follows what the component confirmed: it goes to 1 with the cross and returns
    // to 0 only after a stop that succeeded.
    EXPECT_TRUE(m_app.ProjectCrossAndRange());
    EXPECT_EQ(g_crossShown, 1);
    // An operation can fail in two ways: the component answers with an error result, here 6, or
    // the COM call itself fails and gives no result. Each fault serves one call, so the third
    // ProjectionOff succeeds without any clearing.
    lg::LaserGuideSim::Instance().SetFault("StopProjection", lg::Fault{6, S_OK, true});
    EXPECT_FALSE(m_app.ProjectionOff());
    EXPECT_EQ(g_crossShown, 1);
    lg::LaserGuideSim::Instance().SetFault("StopProjection",
                                           lg::Fault{std::nullopt, RPC_E_DISCONNECTED, true});
    EXPECT_FALSE(m_app.ProjectionOff());
    EXPECT_EQ(g_crossShown, 1);
    EXPECT_TRUE(m_app.ProjectionOff());
    EXPECT_EQ(g_crossShown, 0);

    // ProjectFile's 12 counts as success.
    write("C/Jobs/a.txt", "PENUP\r\n");
    lg::LaserGuideSim::Instance().SetFault("ProjectFile", lg::Fault{12, S_OK, true});
    EXPECT_TRUE(m_app.ProjectPattern("C:\\Jobs\\a.txt"));
    EXPECT_FALSE(m_app.ProjectPattern(""));
    EXPECT_EQ(tvx::MessageSink::Instance().Records().back().text, "No projection file specified.");

    // Focus: the limits are valid distances, one beyond is refused without a command.
    calls();
    // Starting from 0 shows that the 15 was really read from the component.
    SHORT feet = 0;
    EXPECT_TRUE(m_app.GetFocusDistance(feet));
    EXPECT_EQ(feet, 15);
    EXPECT_TRUE(m_app.GotoFocusDistance(5));
    EXPECT_TRUE(m_app.GotoFocusDistance(50));
    EXPECT_FALSE(m_app.GotoFocusDistance(4));
    EXPECT_EQ(tvx::MessageSink::Instance().Records().back().text, "Minimum Distance is 5 ft.");
    EXPECT_EQ(tvx::MessageSink::Instance().Records().back().type, 0x50010u);
    EXPECT_FALSE(m_app.GotoFocusDistance(51));
    EXPECT_EQ(tvx::MessageSink::Instance().Records().back().text, "Maximum Distance is 50 ft.");
    // Only focus commands are kept, in the order sent. 5 and 50 must appear, and the refused 4 and
    // 51 must not.
    std::vector<std::string> sent;
    for (const std::string& call : calls()) {
        if (call.rfind("SendFocusCommand", 0) == 0) {
            sent.push_back(call);
        }
    }
    EXPECT_EQ(sent, (std::vector<std::string>{R"(SendFocusCommand [1,0,"GOTO",5])",
                                              R"(SendFocusCommand [1,0,"GOTO",50])"}));

    // A dead component fails every operation.
    lg::LaserGuideSim::Instance().SetDead(true);
    EXPECT_FALSE(m_app.SetLogging("C:\\x.txt"));
    EXPECT_FALSE(m_app.SetProjectorIP("10.0.0.7"));
    EXPECT_FALSE(m_app.SetProjectorOnline());
    EXPECT_FALSE(m_app.ProjectCrossAndRange());
    EXPECT_FALSE(m_app.ProjectionOff());
    EXPECT_FALSE(m_app.GetFocusDistance(feet));
    EXPECT_FALSE(m_app.GotoFocusDistance(20));
    EXPECT_FALSE(m_app.ProjectPattern("C:\\Jobs\\a.txt"));
    EXPECT_FALSE(m_app.NextPattern());
    // The flag was already 0, so this checks that the failed ProjectCrossAndRange did not set it.
    EXPECT_EQ(g_crossShown, 0);
}

TEST_F(HulvaAppTest, TransformsFileFailuresKeepTheTransform) {
    tvx::ManualClock clock; // the reader's two-second wait passes at once
    const tvx::ScopedClock scoped(clock);
    OVHulvaProjector& inst = *m_app.m_pInstrument;
    // Six different non-zero values, so that a reset to the default would be noticed as well as an
    // overwrite.
    Transform before(1, 2, 3, 4, 5, 6);
    inst.ProjectorTransform = before;
    std::filesystem::create_directories(m_root / "C/ProgramData/AGS/LaserGuideSDK/TARGETS");
    // The first read finds no file at all. The second finds one that ends after the rotation rows,
    // without the translation line.
    EXPECT_FALSE(m_app.ReadTransformsFile("C:\\Jobs\\wing.txt"));
    write("C/ProgramData/AGS/LaserGuideSDK/TARGETS/wing.transforms2.sdk.txt",
          "v2\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n");
    EXPECT_FALSE(m_app.ReadTransformsFile("C:\\Jobs\\wing.txt"));
    EXPECT_EQ(inst.ProjectorTransform, before);

    // A valid file is stored inverted; without a link to the host the send fails, and so the read.
    write("C/ProgramData/AGS/LaserGuideSDK/TARGETS/wing.transforms2.sdk.txt",
          "v2\r\n0 -1 0\r\n1 0 0\r\n0 0 1\r\n10 20 30\r\nend\r\n");
    EXPECT_FALSE(m_app.ReadTransformsFile("C:\\Jobs\\wing.txt"));
    const Transform& stored = inst.ProjectorTransform;
    // The inverse of a rotation is its transpose, so the -1 at row 0, column 1 of the file moves
    // to row 1, column 0.
    EXPECT_EQ(stored.M[0][1], 1.0);
    EXPECT_EQ(stored.M[1][0], -1.0);
    // The file's translation must map back to the origin. The origin itself goes to minus the
    // transposed rotation times (10, 20, 30), which is -(20, -10, 30) = (-20, 10, -30).
    EXPECT_EQ(stored * Vector(10, 20, 30), Vector(0, 0, 0));
    EXPECT_EQ(stored * Vector(0, 0, 0), Vector(-20, 10, -30));
}

// The few values set differ from their neighbours, so swapped fields would show: 10 and 7 in the
// outer octets, and 2.0 in the top right of the matrix. Comparing bytes fixes the stored layout,
// which a round trip alone would not do.
TEST(HulvaSettings, RecordBytes) {
    OVHulvaProjector inst;
    inst.AutoAlignFile = "C:\\a";
    inst.PartName = "";
    inst.NewPart = 0;
    inst.ProjectorAddress->m_octet1 = 10;
    inst.ProjectorAddress->m_octet4 = 7;
    inst.ProjectorTransform.M[0][3] = 2.0;
    const Bytes bytes = Store([&](CArchive& ar) { inst.Serialize(ar); });
    Bytes expect = B({
        0x00,                                                    // base: version
        0xFF, 0xFE, 0xFF, 0x00,                                  // host ""
        0xFF, 0xFE, 0xFF, 0x00,                                  // instrument name ""
        0x00, 0x00, 0x00, 0x00,                                  // index 0
        0x00,                                                    // version
        0xFF, 0xFE, 0xFF, 0x04, 'C', 0, ':', 0, '\\', 0, 'a', 0, // AutoAlignFile
        0xFF, 0xFE, 0xFF, 0x00,                                  // PartName
        0x00, 0x00, 0x00, 0x00,                                  // NewPart
        0x00, 10,   0,    0,    7,                               // address: version, octets
    });
    // The matrix follows the address as sixteen doubles, row by row, so M[0][3] is the fourth
    // value.
    for (const double v : {1.0, 0.0, 0.0, 2.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0}) {
        expect = expect + F64(v);
    }
    EXPECT_EQ(bytes, expect);
    OVHulvaProjector loaded;
    // Reading the expected layout into a fresh object shows that loading takes the fields in the
    // order in which they were stored.
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.AutoAlignFile, "C:\\a");
    EXPECT_EQ(loaded.NewPart, 0);
    EXPECT_EQ(loaded.ProjectorAddress->GetDottedText(), "10.0.0.7");
    EXPECT_EQ(loaded.ProjectorTransform, inst.ProjectorTransform);
}

} // namespace

/*
 * Feeds command texts to OVKSTProjector::OpCheck and checks the answer, 1 for done and 0 for
 * failed, together with the fields, dialog and projector settings that changed. Program ties an
 * OVKSTProjector to a simulated projector and a recording dialog. State carries over from one
 * command to the next within a test, so the order of the table rows matters. Colour, numbers and
 * filter can be set on a closed projector, while an operation such as zeroing the transform needs
 * Connect first. Number parsing and the host's packets are tested directly at the end.
 */
#include "platform/brantel/Filters.h"
#include "platform/hostlink/ReportPackets.h"
#include "projector_apps/jorrin/OVKSTProjector.h"
#include "projector_apps/jorrin/tests/FakeCommandView.h"
#include "projector_apps/jorrin/tests/SimulatedBench.h"

#include <gtest/gtest.h>

namespace {

using JorrinTest::FakeCommandView;
using JorrinTest::HallScenario;
using JorrinTest::SimulatedBench;

// The projector is given no targets, which is enough because none of these tests expects a scan to
// find one.
Sim::Kst::KstDevice kst215() {
    Sim::Kst::KstDevice kst;
    kst.serial = "KST00001";
    kst.firmware = 215;
    return kst;
}

// The instrument over a device layer on the simulated projector, with a recording main dialog.
struct Program {
    // Both pointers lead to members of this struct that kst does not own. kst is declared last and
    // so destroyed first, while the projector and the view still exist.
    Program() {
        kst.m_device = bench.projector.get();
        kst.m_view = &view;
    }
    int Run(const char* command) {
        CString text(command);
        return kst.OpCheck(text);
    }
    SimulatedBench bench{HallScenario({"Hall 3"}, {kst215()})};
    FakeCommandView view;
    OVKSTProjector kst;
};

TEST(KstOpCheck, PathsPartModeAndUnknownCommands) {
    Program p;
    EXPECT_EQ(p.Run("Set Part Name C:\\Parts\\Wing.txt"), 1);
    EXPECT_EQ(p.kst.m_projectionPath, "C:\\Parts\\Wing.txt");
    EXPECT_EQ(p.view.projectionShown, "C:\\Parts\\Wing.txt");
    EXPECT_EQ(p.Run("set auto align file C:\\t.txt"), 1); // prefix tests are case-blind
    EXPECT_EQ(p.kst.m_alignmentPath, "C:\\t.txt");
    EXPECT_EQ(p.view.alignmentShown, "C:\\t.txt");
    // m_newPart and the dialog's part mode both start at 1, so the switch to 0 comes first and
    // makes the later return to 1 visible.
    EXPECT_EQ(p.Run("Add Patterns to Existing Part"), 1);
    EXPECT_EQ(p.kst.m_newPart, 0);
    EXPECT_EQ(p.view.partMode, 0);
    EXPECT_EQ(p.Run("Make New Part now"), 1);
    EXPECT_EQ(p.kst.m_newPart, 1);
    EXPECT_EQ(p.view.partMode, 1);
    EXPECT_EQ(p.Run("Next"), 1);
    EXPECT_EQ(p.Run("Previous file"), 1);
    EXPECT_EQ(p.view.calls, (std::vector<std::string>{"Next", "Previous"}));
    // Start tests are case-sensitive; unknown commands still answer done.
    EXPECT_EQ(p.Run("next"), 1);
    EXPECT_EQ(p.Run("Get Alignment Transform"), 1);
    EXPECT_EQ(p.Run(""), 1);
    // Still the two calls from above: "next" in lower case answered 1 without moving the dialog.
    EXPECT_EQ(p.view.calls.size(), 2u);
}

TEST(KstOpCheck, ColoursAndNumbersAreClampedAndShown) {
    Program p;
    // The dialog counts colours from 0 and the projector from 1, so red is 0 in the view and 1 in
    // the device, and green is 1 and 2.
    EXPECT_EQ(p.Run("Set Color Red"), 1);
    EXPECT_EQ(p.view.colourChoice, 0);
    EXPECT_EQ(p.bench.projector->m_colour, 1);
    EXPECT_EQ(p.Run("Set Color Yellow"), 1);
    EXPECT_EQ(p.bench.projector->m_colour, 3);
    EXPECT_EQ(p.Run("Set Color Green please"), 1);
    EXPECT_EQ(p.view.colourChoice, 1);
    EXPECT_EQ(p.bench.projector->m_colour, 2);

    struct Case {
        const char* command;
        int intensity;
        double radius;
        double timeout;
    };
    // A row starts from the values the row before left, which is why the radius stays at 0.1 in
    // the timeout rows. Values are clamped: 150 percent becomes 100, 30 seconds become 10, and "x"
    // reads as 0 and is raised to 0.25. The dialog holds whole percents, so 42.7 shows as 42.
    const Case kCases[] = {
        {"Set Intensity Percent 150", 100, 0.3, 2.0},
        {"Set Intensity Percent 42.7 and more", 42, 0.3, 2.0},
        {"Set Intensity Percent nan", 0, 0.3, 2.0},
        {"Set SearchRadius Degrees 0", 0, 0.1, 2.0},
        {"Set SearchRadius Degrees 1.5e0", 0, 1.5, 2.0},
        {"Set SearchRadius Degrees -3", 0, 0.1, 2.0},
        {"Set Search Time Out Seconds 30", 0, 0.1, 10.0},
        {"Set Search Time Out Seconds x", 0, 0.1, 0.25},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(p.Run(c.command), 1);
        EXPECT_EQ(p.view.values.intensityPercent, c.intensity);
        EXPECT_DOUBLE_EQ(p.view.values.searchRadiusDeg, c.radius);
        EXPECT_DOUBLE_EQ(p.view.values.searchTimeoutSec, c.timeout);
    }
    // The last intensity command in the table was "nan", which reads as 0. Unlike the dialog, the
    // device keeps the fraction of 42.7.
    EXPECT_DOUBLE_EQ(p.bench.projector->m_intensityPercent, 0.0);
    EXPECT_EQ(p.Run("Set Intensity Percent 42.7"), 1);
    EXPECT_DOUBLE_EQ(p.bench.projector->m_intensityPercent, 42.7);
}

TEST(KstOpCheck, FilterCommandsSetTheFilterAndTheButtonCaption) {
    Program p;
    // A reference to the projector's own filter, so a row sees what its command has just done.
    const Filters& filters = *p.bench.projector->m_filters;
    struct Case {
        const char* command;
        int result;
        int type;
        const char* caption;
    };
    // The type is switched even when the value is refused: distance -2 answers 0, yet the filter
    // is now a minimum distance with its default 2.00. A refused point count leaves the 7 from the
    // row before, and that 7 is 7.9 with its fraction cut off.
    const Case kCases[] = {
        {"Set Filter Angle 15", 1, Filters::kMinAngle, "Filter: Min Angle 15.0 deg."},
        {"Set Filter Points 7.9", 1, Filters::kNumPoints, "Filter: 7 Pts."},
        {"Set Filter Points 1", 0, Filters::kNumPoints, "Filter: 7 Pts."},
        {"Set Filter Points 1e12", 0, Filters::kNumPoints, "Filter: 7 Pts."},
        {"Set Filter Distance -2", 0, Filters::kMinDistance, "Filter: Min Dist.   2.00 in."},
        {"Set Filter Distance 0.5", 1, Filters::kMinDistance, "Filter: Min Dist.   0.50 in."},
        {"set filter none", 1, Filters::kNone, "Filter:  NONE SET"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(p.Run(c.command), c.result);
        EXPECT_EQ(filters.GetFilterType(), c.type);
        EXPECT_EQ(p.view.filterCaption, c.caption);
    }
}

TEST(KstOpCheck, DeviceCommands) {
    Program p;
    // Without an open projector the device operations fail.
    EXPECT_EQ(p.Run("Zero Projector Transform"), 0);
    EXPECT_EQ(p.Run("Auto Align"), 0);
    ASSERT_TRUE(p.bench.projector->Connect());
    EXPECT_EQ(p.Run("Cross"), 1);
    EXPECT_TRUE(p.bench.projector->m_crossShown);
    // Earlier events are taken out first, so those found after "Pause" were caused by it.
    p.bench.Port().TakeEvents();
    EXPECT_EQ(p.Run("Pause and something after"), 1);
    EXPECT_FALSE(p.bench.Port().TakeEvents().empty()); // the stop reached the projector
    // "Cross" is a toggle and "Pause" leaves its flag set, so this second one turns the cross off.
    EXPECT_EQ(p.Run("Cross"), 1);
    EXPECT_FALSE(p.bench.projector->m_crossShown);
    EXPECT_EQ(p.Run("Zero Projector Transform"), 1);
    // With the transform identity nothing is sent and the answer is still done.
    EXPECT_EQ(p.Run("Get Alignment Transform Demo"), 1);
}

// Neither m_device nor m_view is set here. Commands that would only pass something on to them
// still answer 1, so a caller cannot tell from the answer that nothing was shown or projected.
TEST(KstOpCheck, WithoutDialogOrDeviceOnlyTheFieldsChange) {
    OVKSTProjector kst;
    const char* commands[] = {"Next",  "Set Color Red", "Set Intensity Percent 3",      "Cross",
                              "Pause", "Make New Part", "Set Search Time Out Seconds 3"};
    for (const char* command : commands) {
        CString text(command);
        EXPECT_EQ(kst.OpCheck(text), 1) << command;
    }
    CString part("Set Part Name X.txt");
    EXPECT_EQ(kst.OpCheck(part), 1);
    EXPECT_EQ(kst.m_projectionPath, "X.txt");
    CString filter("Set Filter None");
    // The filter belongs to the device layer, so without one there is nothing to set and the
    // answer is 0.
    EXPECT_EQ(kst.OpCheck(filter), 0);
}

TEST(KstOpCheck, LeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    // The decimal number at the front counts: "7e" gives 7 because an exponent without digits is
    // not taken, and "0x10" gives 0 because reading stops at the x. Text without a number gives 0,
    // and so do nan, inf and 1e999, which is too large for a double, so the clamping of the
    // commands gets a finite value.
    const Case kCases[] = {{"12", 12},  {" -2.5x", -2.5}, {"+.5", 0.5}, {"1e2 deg", 100},
                           {"nan", 0},  {"inf", 0},       {"1e999", 0}, {"", 0},
                           {"0x10", 0}, {"-", 0},         {"3.", 3},    {"7e", 7}};
    for (const Case& c : kCases) {
        EXPECT_DOUBLE_EQ(Jorrin::LeadingNumber(c.text), c.value) << c.text;
    }
}

TEST(KstInstrument, SignOnAndPackets) {
    OVKSTProjector kst;
    OVIPSignOn signOn(7, "Coll", 0, 48.0, "KST 1");
    EXPECT_EQ(kst.OnOVIPSignOn(signOn), 1);
    EXPECT_EQ(kst.m_signOnId, 7);
    EXPECT_EQ(kst.m_signedOn, 1);
    EXPECT_DOUBLE_EQ(kst.m_frameSpacing, 48.0);
    // The name is made from the sign-on's second and third arguments, "Coll" and 0, and not from
    // the "KST 1" at its end.
    EXPECT_EQ(kst.m_instrumentName, "OV Instrument Coll::0");
    OVIPNetworkElementList list;
    EXPECT_NE(kst.OnNonStandardPacket(list), 0);
    OVIPSignOn other;
    EXPECT_EQ(kst.OnNonStandardPacket(other), 0);
}

TEST(KstInstrument, ProjectorPacketsWithoutPointsStopTheProjector) {
    Program p;
    ASSERT_TRUE(p.bench.projector->Connect());
    CString cross("Cross");
    ASSERT_EQ(p.kst.OpCheck(cross), 1);
    ASSERT_TRUE(p.bench.projector->m_crossShown);
    // The cross gives the empty packet something to stop, and its own events are taken out here so
    // that they cannot be mistaken for that stop.
    p.bench.Port().TakeEvents();
    OVIPProjector empty;
    EXPECT_EQ(p.kst.OnOVIPProjector(empty), 1);
    EXPECT_FALSE(p.bench.Port().TakeEvents().empty());
    OVIPProjectorCAL noTools;
    EXPECT_EQ(p.kst.OnOVIPProjectorCAL(noTools), 1);
}

} // namespace

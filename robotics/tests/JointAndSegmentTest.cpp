/*
 * Checks how a joint turns its encoder reading into a link parameter, how segments apply, scale
 * and expose their parameters, and how joint sets and whole robots are stored and reported. The
 * tests set public fields directly, call the method in question and compare its result. Coupled
 * encoders look up a neighbour in the chain, so those cases use a small robot whose parents have
 * been set, while the others use single objects or the default robot. Archive records are compared
 * as bytes in memory, and the last test goes through a temporary file.
 */
#include "platform/mfc/CException.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/GenVec.h"
#include "platform/rudave/TextFileContainer.h"
#include "robotics/JointSet.h"
#include "robotics/ManipCalVariableManager.h"
#include "robotics/Manipulator.h"
#include "robotics/SegmentKinds.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tvx::test;

// A chain of base, two theta links and tool, so that coupled encoders have a neighbour.
Manipulator twoLinkRobot() {
    Manipulator robot;
    for (const char* name : {"[ Base ]", "L1", "L2", "[ Tool ]"}) {
        // A bracketed name makes a six-parameter end piece and any other name a link. The casts
        // give both branches the common type Segment*, which the conditional operator needs.
        Segment* segment = std::string(name).starts_with("[") ? static_cast<Segment*>(new Segment6DOF)
                                                              : static_cast<Segment*>(new SegmentDH);
        segment->name = name;
        if (name[0] == 'L') {
            segment->joint.SetComponentToTheta();
        }
        robot.segments.Add(segment);
    }
    // The parents are set once the chain is complete, since a joint finds its coupled neighbour
    // through them.
    robot.SetSegmentParents();
    return robot;
}

TEST(JointVariable, ComponentValues) {
    struct Case {
        const char* what;
        std::size_t segment;
        int hasEncoder, minus, coupled, relative, coupledMinus;
        bool ok;
        double value;
    };
    // The value is the offset of 90, plus or minus the joint's own encoder of 30, plus or minus
    // the coupled one of 5. So 90 - 30 = 60, and coupling gives 65 or 55. The index is relative:
    // -1 from segment 2 reads segment 1. Coupling to the base or past the start of the chain
    // leaves 60, and without an encoder only the offset of 90 remains.
    const Case cases[] = {
        {"plain minus", 2, 1, 1, 0, 0, 0, true, 60},
        {"coupled plus", 2, 1, 1, 1, -1, 0, true, 65},
        {"coupled minus", 2, 1, 1, 1, -1, 1, true, 55},
        {"coupled to the base", 1, 1, 1, 1, -1, 0, true, 60},
        {"coupled outside the chain", 1, 1, 1, 1, -5, 0, true, 60},
        {"minus as any non-zero", 2, 1, 2, 0, 0, 0, true, 60},
        {"no encoder", 2, 0, 0, 0, 0, 0, true, 90},
    };
    for (const Case& c : cases) {
        Manipulator robot = twoLinkRobot();
        // This is the neighbour's reading for the cases on segment 2. In the cases on segment 1 it
        // is overwritten by 30 below.
        robot.segments[1]->joint.encoderValue = 5;
        JointVariable& joint = robot.segments[c.segment]->joint;
        joint.offset = 90;
        joint.encoderValue = 30;
        joint.hasEncoder = c.hasEncoder;
        joint.encoderMinus = c.minus;
        joint.usingAnotherEncoder = c.coupled;
        joint.anotherEncoderIndex = c.relative;
        joint.anotherEncoderMinus = c.coupledMinus;
        double value = 0;
        EXPECT_EQ(joint.ComputeComponentValue(value), c.ok) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
    }
    // A new joint has no component chosen, so there is no value to compute and the call reports
    // failure.
    JointVariable fresh;
    double value = 0;
    EXPECT_FALSE(fresh.IsVariable());
    EXPECT_FALSE(fresh.ComputeComponentValue(value));
}

TEST(JointVariable, LimitsValuesAndReport) {
    JointVariable joint;
    // An encoder value is refused until the joint has been given a component to drive.
    EXPECT_FALSE(joint.SetEncoderValue(3.0));
    joint.SetComponentToD();
    EXPECT_TRUE(joint.SetEncoderValue(3.0));
    // Both default limits, -180 and 180, belong to the allowed range.
    for (const double inside : {-180.0, 180.0, 0.0}) {
        EXPECT_TRUE(joint.IsEncoderValueWithinLimits(inside));
    }
    EXPECT_FALSE(joint.IsEncoderValueWithinLimits(180.5));
    CStringArray columns;
    joint.GetReport(columns);
    ASSERT_EQ(columns.GetSize(), 3u);
    EXPECT_EQ(columns[0], "J: D");
    EXPECT_EQ(columns[1], "0.000000");
    EXPECT_EQ(columns[2], "PLUS");
    joint.usingAnotherEncoder = 1;
    joint.anotherEncoderIndex = -1;
    joint.encoderMinus = 7;
    // The array is emptied so that the size of 5 counts only the second report. Coupling adds two
    // columns to the three of a plain joint, and an encoderMinus of 7 still prints as MINUS.
    columns.RemoveAll();
    joint.GetReport(columns);
    ASSERT_EQ(columns.GetSize(), 5u);
    EXPECT_EQ(columns[2], "MINUS");
    EXPECT_EQ(columns[3], "INDEX( -1 )");
}

TEST(JointVariable, RecordIs65BytesAndCopyLeavesParent) {
    JointVariable joint;
    // The record has a fixed size, so adding or dropping a stored field changes the file format
    // and fails here.
    EXPECT_EQ(Store([&](CArchive& ar) { joint.Serialize(ar); }).size(), 65u);
    Segment segment;
    joint.SetParent(segment);
    // A copy belongs to no segment until SetParent is called on it, even when its source has a
    // parent.
    const JointVariable copy(joint);
    EXPECT_EQ(copy.GetParent(), nullptr);
}

TEST(JointSet, CountsAndCopies) {
    JointSet set;
    set.name = "P1";
    // The count, not the length of values, decides what is used. Get returns 1 and 2, and the
    // stored record also ends after those two, so the 3 is dropped in both.
    set.count = 2;
    set.values = {1, 2, 3};
    GenVec values;
    set.Get(values);
    EXPECT_EQ(values, (GenVec{1, 2}));
    const Bytes record = B({0, 0xFF, 0xFE, 0xFF, 2}) + Utf16le(u"P1") + B({2, 0, 0, 0}) +
                         B({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}) + B({0, 0, 0, 0, 0, 0, 0, 0x40});
    EXPECT_EQ(Store([&](CArchive& ar) { set.Serialize(ar); }), record);
    // A count read from an archive is checked before it is used: a negative one and one of 10 must
    // both throw. The shifts write it low byte first, so -1 becomes four bytes of 0xFF.
    for (const int bad : {-1, 10}) {
        const Bytes bytes =
            B({0, 0}) + B({bad & 0xFF, (bad >> 8) & 0xFF, (bad >> 16) & 0xFF, (bad >> 24) & 0xFF});
        JointSet loaded;
        EXPECT_THROW(Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException) << bad;
    }
}

TEST(SegmentDH, LinkTransformTakesTheJointOnItsOwnParameterOnly) {
    SegmentDH segment;
    segment.nominal.alpha = 90;
    segment.nominal.a = 185;
    segment.nominal.theta = 110;
    segment.joint.SetComponentToTheta();
    segment.joint.encoderValue = 20;
    segment.ComputeSegmentToPrevious();
    Transform expected;
    // The encoder adds to the nominal angle: 110 + 20 = 130.
    expected.SetDenavitHartenberg(90, 185, 0, 130);
    EXPECT_EQ(segment.toPrevious, expected);
    // Z is not one of the parameters of this kind of link, so the encoder value of 20 is ignored
    // and theta falls back to 110.
    segment.joint.component = kComponentZ;
    segment.ComputeSegmentToPrevious();
    expected.SetDenavitHartenberg(90, 185, 0, 110);
    EXPECT_EQ(segment.toPrevious, expected);
}

TEST(Segments, ScaleRules) {
    DHVector dh;
    dh.a = 1;
    dh.d = 2;
    dh.flexibility = {0, 0, 25.4};
    // Lengths are multiplied while this flexibility is divided, so 25.4 becomes 1. A factor of 0
    // clears the lengths but leaves the flexibility alone, which avoids a division by zero.
    dh.Scale(25.4);
    EXPECT_EQ(dh.a, 25.4);
    EXPECT_EQ(dh.d, 50.8);
    EXPECT_DOUBLE_EQ(dh.flexibility.z, 1.0);
    dh.Scale(0);
    EXPECT_EQ(dh.a, 0);
    EXPECT_DOUBLE_EQ(dh.flexibility.z, 1.0);
    HRVector hr;
    hr.l = 1;
    hr.flexibility = {0, 0, 2};
    // This kind scales its length but keeps its flexibility, unlike the one above.
    hr.Scale(2);
    EXPECT_EQ(hr.l, 2);
    EXPECT_EQ(hr.flexibility.z, 2);
    Segment6DOF six;
    six.centerOfMass = {1, 1, 1};
    six.nominal.translation = {1, 2, 3};
    // The nominal translation is scaled, but the centre of mass keeps its values.
    six.Scale(2);
    EXPECT_EQ(six.centerOfMass, Vector(1, 1, 1));
    EXPECT_EQ(six.nominal.translation, Vector(2, 4, 6));
}

TEST(Segments, ExtractVariablesByMode) {
    SegmentDH dh;
    dh.name = "J2";
    dh.fullFlags = {};
    for (bool* flag : {&dh.fullFlags.alpha, &dh.fullFlags.a, &dh.fullFlags.d, &dh.fullFlags.theta,
                       &dh.fullFlags.fz, &dh.fullFlags.fx, &dh.fullFlags.fy}) {
        *flag = true;
    }
    // All seven flags are set, yet these modes must yield no variables, so the mode decides before
    // the flags do.
    for (const int mode : {0, 2, 4}) {
        ManipCalVariableManager manager;
        dh.ExtractVariables(mode, manager);
        EXPECT_EQ(manager.variables.GetSize(), 0u) << mode;
    }
    ManipCalVariableManager manager;
    dh.ExtractVariables(1, manager);
    std::vector<std::string> names;
    for (const auto* variable : manager.variables) {
        names.push_back(variable->name.str());
    }
    // The order matters, because values are later passed to the manager by position. The fifth
    // variable, Fz, is the one checked to be limited to positive values.
    EXPECT_EQ(names,
              (std::vector<std::string>{"J2:Alpha", "J2:A", "J2:D", "J2:Theta", "J2:Fz", "J2:Fx", "J2:Fy"}));
    EXPECT_TRUE(manager.variables[4]->isPositiveOnly);
    // The variables write straight into the segment's offsets, so the segment must outlive the
    // manager. A shorter vector sets only the leading variables: alpha and a change, and d keeps
    // 0.
    manager.SetVariables(GenVec{1.5, 2.5});
    EXPECT_EQ(dh.offsets.alpha, 1.5);
    EXPECT_EQ(dh.offsets.a, 2.5);
    EXPECT_EQ(dh.offsets.d, 0.0);
    GenVec values;
    manager.GetVariables(values);
    EXPECT_EQ(values.GetSize(), 7u);
}

TEST(Segments, FlexibilityAndAssignmentAcrossKinds) {
    Segment6DOF six;
    Vector flexibility;
    six.GetCurrentFlexibilityValue(flexibility);
    EXPECT_TRUE(flexibility.IsZero());
    SegmentDH dh;
    dh.nominal.flexibility = {1, 2, 3};
    dh.offsets.flexibility = {1, 1, 1};
    dh.GetCurrentFlexibilityValue(flexibility);
    // The current value is nominal plus offset: 1 + 1, 2 + 1 and 3 + 1.
    EXPECT_EQ(flexibility, Vector(2, 3, 4));
    dh.name = "DH";
    dh.cgMass = 4;
    six = dh; // another kind: the common part only
    EXPECT_EQ(six.name, "DH");
    EXPECT_EQ(six.cgMass, 4);
    EXPECT_TRUE(six.nominal.translation.IsZero());
}

TEST(Manipulator, ReportBlock) {
    Manipulator robot;
    robot.BuildDefault();
    robot.ForwardKinematics();
    TextFileContainer report;
    robot.CreateReport(report);
    const std::string zeros3 = "0.000000,0.000000,0.000000";
    const std::vector<std::string> expected = {
        "Name,X,Y,Z,Rx,Ry,Rz",
        "[ Base ]," + zeros3 + "," + zeros3 + ",Inverse:," + zeros3 + "," + zeros3,
        "",
        "Link,,Alpha,A,D,Theta,Fz,Fx,Fy,,,,,Deflect,Orgin Kg,CG Kg,CM X,CM Y,CM Z",
        "Waist,Nominal," + zeros3 + ",0.000000," + zeros3 + ",,J: THETA,0.000000,PLUS,,0.000000,0.000000," +
            zeros3,
        ",Offset," + zeros3 + ",0.000000," + zeros3,
        "",
        "Shoulder,Nominal,90.000000,185.000000,0.000000,110.000000," + zeros3 +
            ",,J: THETA,0.000000,PLUS,,0.000000,0.000000," + zeros3,
    };
    // The count is asserted first because the loop reads the report by index.
    ASSERT_GE(report.GetNumLines(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(report.GetLine(i).str(), expected[i]) << i;
    }
    // The tool mass line is the last but one of the report, and the tool segment's own row stands
    // two lines above it.
    const std::size_t last = report.GetNumLines() - 2;
    EXPECT_EQ(report.GetLine(last).str(), "Tool Mass Kg,0.000000,,Tool CG in Flange," + zeros3);
    EXPECT_EQ(report.GetLine(last - 2).str().rfind("[ Tool ],", 0), 0u);
    // A robot without segments has nothing to report, and the call throws.
    Manipulator empty;
    EXPECT_THROW(empty.CreateReport(report), CInvalidArgException);
}

TEST(Manipulator, ChainOfTwoIsSavedWhole) {
    Manipulator robot;
    robot.segments.Add(new Segment6DOF);
    robot.segments.Add(new Segment6DOF);
    robot.SetSegmentParents();
    const std::string path = (std::filesystem::temp_directory_path() / "tvx-robotics-two.robot").string();
    ASSERT_TRUE(robot.SaveManipulator(path.c_str()));
    // The robot still holds its two segments when it loads its own file, and it ends up with four.
    // After loading into a robot that is not empty, the count is therefore not the number that was
    // saved.
    ASSERT_TRUE(robot.LoadManipulator(path.c_str()));
    EXPECT_EQ(robot.segments.GetSize(), 4u);
    std::filesystem::remove(path);
}

} // namespace

/*
 * Checks the robot model's kinematics against independent results: the product of its
 * Denavit-Hartenberg links, KDL's recursive solver, and moments worked out from the link frames.
 * The default chain has eight segments, with the base at index 0, the links at 1 to 6 and the tool
 * at 7. The kinematic tests set joints, load or flexibility first and then call ForwardKinematics,
 * which leaves its results in fields such as toolInBase, moment and deflection; a change made
 * after the call shows only after another one. The remaining tests cover joint counts, limits,
 * rails and copying.
 */
#include "robotics/Manipulator.h"
#include "platform/mfc/CException.h"
#include "platform/rudave/Angles.h"
#include "robotics/SegmentKinds.h"

#include "robotics/tests/KdlChain.h"

#include <gtest/gtest.h>
#include <kdl/chain.hpp>
#include <kdl/chainfksolverpos_recursive.hpp>

#include <random>

namespace {

using rudave::kDegToRad;

Manipulator defaultManipulator() {
    Manipulator robot;
    robot.BuildDefault();
    return robot;
}

// Column 3 holds the translation, so one tolerance covers both the rotation entries and the
// lengths.
void expectNear(const Transform& a, const Transform& b, double tolerance) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(a.M[r][c], b.M[r][c], tolerance) << r << "," << c;
        }
    }
}

TEST(Manipulator, NewModelAnswersEmpty) {
    Manipulator robot;
    EXPECT_EQ(robot.GetNumJointValues(), 0);
    // Zero values for zero joints is a matching count, so this succeeds.
    EXPECT_TRUE(robot.SetJointValues(GenVec()));
    robot.ForwardKinematics();
    EXPECT_EQ(robot.toolInPart, Transform());
    EXPECT_THROW(robot.GetBase(), CInvalidArgException);
    EXPECT_THROW(robot.GetFlange(), CInvalidArgException);
    // One segment is not enough for GetBase: the first one must also be of the right type.
    robot.segments.Add(new SegmentDH);
    EXPECT_THROW(robot.GetBase(), CInvalidArgException); // not a 6-DOF segment
}

TEST(Manipulator, DefaultRobotAtZeroIsTheProductOfItsLinks) {
    Manipulator robot = defaultManipulator();
    ASSERT_EQ(robot.segments.GetSize(), 8u);
    robot.GetBase().nominal.translation = {100, 200, 300};
    robot.ForwardKinematics();
    Transform product = robot.GetBase().GetNominalTransform();
    for (std::size_t i = 1; i <= 6; ++i) {
        const DHVector& p = dynamic_cast<const SegmentDH&>(*robot.segments[i]).nominal;
        Transform link;
        link.SetDenavitHartenberg(p.alpha, p.a, p.d, p.theta);
        // Each link is multiplied on the right, from the base outwards; the product depends on
        // this order.
        product = product * link;
    }
    expectNear(robot.toolInPart, product, 1e-9);
    Vector t, r;
    // toolInBase leaves out the base's own 100, 200, 300, so these figures belong to the links
    // alone.
    robot.toolInBase.GetTranslationRotation(t, r);
    EXPECT_NEAR(t.x, 1578.111973, 1e-6);
    EXPECT_NEAR(t.z, 1751.075107, 1e-6);
    for (const Segment* segment : robot.segments) {
        EXPECT_TRUE(segment->moment.IsZero());
        EXPECT_TRUE(segment->deflection.IsZero());
    }
}

TEST(Manipulator, ForwardKinematicsMatchesKdl) {
    Manipulator robot = defaultManipulator();
    // The chain is built once from the nominal links and encoder directions, which the runs do not
    // change; only the joint values differ from run to run.
    const KDL::Chain chain = kdlChain(robot);
    KDL::ChainFkSolverPos_recursive solver(chain);
    // A fixed seed repeats the same 1000 poses, so a failure can be reproduced.
    std::mt19937 random(1000);
    std::uniform_real_distribution<double> angle(-180.0, 180.0);
    for (int run = 0; run < 1000; ++run) {
        GenVec joints(6);
        KDL::JntArray q(6);
        for (std::size_t k = 0; k < 6; ++k) {
            joints[k] = angle(random);
            // The robot takes degrees and KDL takes radians.
            q(static_cast<unsigned>(k)) = joints[k] * kDegToRad;
        }
        ASSERT_TRUE(robot.SetJointValues(joints));
        robot.ForwardKinematics();
        KDL::Frame frame;
        ASSERT_GE(solver.JntToCart(q, frame), 0);
        for (int r = 0; r < 3; ++r) {
            // ASSERT ends the test at the first mismatch, which avoids up to twelve failures for
            // each of the remaining runs. Lengths get a wider tolerance than the rotation entries,
            // which are at most 1 in size.
            ASSERT_NEAR(robot.toolInBase.M[r][3], frame.p(r), 1e-9);
            for (int c = 0; c < 3; ++c) {
                ASSERT_NEAR(robot.toolInBase.M[r][c], frame.M(r, c), 1e-12);
            }
        }
    }
}

TEST(Manipulator, JointValueCounts) {
    struct Case {
        std::size_t count;
        bool ok;
        std::size_t written;
    };
    // A false return does not mean an untouched robot: five values are all written, and of seven
    // the first six are. The values start at 1, so a 0 read back marks a joint that was not
    // written.
    for (const Case& c : {Case{5, false, 5}, Case{6, true, 6}, Case{7, false, 6}}) {
        Manipulator robot = defaultManipulator();
        GenVec values(c.count);
        for (std::size_t k = 0; k < c.count; ++k) {
            values[k] = static_cast<double>(k + 1);
        }
        EXPECT_EQ(robot.SetJointValues(values), c.ok) << c.count;
        GenVec read;
        robot.GetJointValues(read);
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(read[k], k < c.written ? static_cast<double>(k + 1) : 0.0);
        }
    }
}

TEST(Manipulator, LimitsWithAndWithoutUnwrapping) {
    Manipulator robot = defaultManipulator();
    // 350 is outside the limits but 350 - 360 = -10 is inside. The check stores the unwrapped
    // value in the joint, so it changes the robot.
    robot.segments[1]->joint.encoderValue = 350;
    CString names;
    EXPECT_TRUE(robot.AreJointValuesWithinLimits(names, true));
    EXPECT_EQ(robot.segments[1]->joint.encoderValue, -10);
    // A length must not be unwrapped: 500 - 360 = 140 would lie within 0 to 400 and hide the
    // violation.
    robot.segments[2]->joint.SetComponentToD();
    robot.segments[2]->joint.lowerLimit = 0;
    robot.segments[2]->joint.upperLimit = 400;
    robot.segments[2]->joint.encoderValue = 500;
    EXPECT_FALSE(robot.AreJointValuesWithinLimits(names, true));
    EXPECT_EQ(names, "Shoulder ");

    CString missing;
    // Four values for six joints: the two joints without a value count as outside and are named.
    EXPECT_FALSE(robot.AreJointValuesWithinLimits(GenVec{0, 0, 0, 0}, missing));
    EXPECT_EQ(missing, "Pitch Yaw ");
    GenVec lower, upper;
    // Lists shorter than the chain set only the joints they reach. The second joint gets an upper
    // limit but no lower one, so it keeps the 0 given above.
    robot.SetJointLimits(GenVec{-1}, GenVec{1, 2});
    robot.GetJointLimits(lower, upper);
    EXPECT_EQ(lower[0], -1);
    EXPECT_EQ(upper[1], 2);
    EXPECT_EQ(lower[1], 0);
}

TEST(Manipulator, RailAndJointKinds) {
    Manipulator robot = defaultManipulator();
    EXPECT_FALSE(robot.CouldHaveRail());
    EXPECT_FALSE(robot.HasNonThetaJointVariables());
    auto* rail = new SegmentDH;
    rail->name = "Rail";
    rail->joint.SetComponentToD();
    robot.segments.InsertAt(1, rail);
    // The insertion shifts the links behind the rail by one, so parents and indices are set again.
    robot.SetSegmentParents();
    EXPECT_TRUE(robot.CouldHaveRail());
    EXPECT_TRUE(robot.HasNonThetaJointVariables());
    // Once the model says it has a rail, that sliding joint no longer counts as a non-theta one.
    robot.hasRail = 1;
    EXPECT_FALSE(robot.HasNonThetaJointVariables());
    rail->joint.SetComponentToTheta();
    EXPECT_FALSE(robot.CouldHaveRail());
    EXPECT_FALSE(robot.HasCoupledJointVariables());
}

TEST(Manipulator, ToolLoadMomentsAndDeflection) {
    Manipulator robot = defaultManipulator();
    ManipulatorDeflection load;
    load.mass = 10;
    load.centerOfGravity = {0, 0, 100};
    robot.SetToolLoad(load);
    robot.SetJointValues(GenVec{10, 20, -30, 40, 50, 60});
    robot.ForwardKinematics();
    const Vector toolCenter = robot.flangeInBase * load.centerOfGravity;
    for (std::size_t f = 1; f <= 6; ++f) {
        const Segment& link = *robot.segments[f];
        // The moment is lever arm cross force, both taken into the link's frame. The load's center
        // is a point and needs the full inverse, while the downward pull is a direction and is
        // only rotated.
        const Transform fromBase = !link.inBase;
        const Vector expected = (fromBase * toolCenter) ^ (fromBase.MultiplyRot({0, 0, -1}) * 10.0);
        EXPECT_NEAR(link.moment.x, expected.x * 0.001, 1e-9);
        EXPECT_NEAR(link.moment.y, expected.y * 0.001, 1e-9);
        EXPECT_NEAR(link.moment.z, expected.z * 0.001, 1e-9);
        EXPECT_TRUE(link.deflection.IsZero());
    }
    auto& elbow = dynamic_cast<SegmentDH&>(*robot.segments[3]);
    elbow.nominal.flexibility = {0, 0, 5};
    robot.ForwardKinematics();
    EXPECT_DOUBLE_EQ(elbow.deflection.z, elbow.moment.z * 5 / 100000);
    // Without this the equality above could hold as 0 == 0.
    EXPECT_NE(elbow.deflection.z, 0.0);
}

TEST(Manipulator, BaseDeflectionTurnsTheBaseOnceLoadedOrNot) {
    Transform turned;
    turned.SetRotation({0.2, 0, -0.1});
    // The deflection must enter once with a load and once without: a second turn would make
    // baseInPart differ from turned.
    for (const double mass : {0.0, 10.0}) {
        Manipulator robot = defaultManipulator();
        ManipulatorDeflection load;
        load.mass = mass;
        robot.SetToolLoad(load);
        robot.GetBase().deflection = {0.2, 0, -0.1};
        robot.SetJointValues(GenVec{10, 20, -30, 40, 50, 60});
        robot.ForwardKinematics();
        expectNear(robot.baseInPart, turned, 1e-15);
        expectNear(robot.toolInPart, turned * robot.toolInBase, 1e-9);
    }
}

TEST(Manipulator, GravityFollowsTheCurrentBaseFromTheFirstRun) {
    Manipulator robot = defaultManipulator();
    ManipulatorDeflection load;
    load.mass = 50;
    load.centerOfGravity = {0, 0, 300};
    robot.SetToolLoad(load);
    for (std::size_t i = 1; i <= 6; ++i) {
        // Every link has to bend, otherwise toolInPart would not depend on the direction of
        // gravity.
        dynamic_cast<SegmentDH&>(*robot.segments[i]).nominal.flexibility = {100, 100, 100};
    }
    robot.SetJointValues(GenVec{10, 20, -30, 40, 50, 60});
    robot.ForwardKinematics();
    // Turning the base changes the direction of gravity seen by the links. A run that still used
    // the previous base would give one result now and another on the next call, so the two must be
    // exactly equal.
    robot.GetBase().nominal.rotation = {0, 90, 0};
    robot.ForwardKinematics();
    const Transform first = robot.toolInPart;
    robot.ForwardKinematics();
    EXPECT_EQ(robot.toolInPart, first);
}

TEST(Manipulator, CopiesKeepResultsAndSelfAssignmentKeepsTheChain) {
    Manipulator source = defaultManipulator();
    source.SetJointValues(GenVec{1, 2, 3, 4, 5, 6});
    Manipulator target;
    // A marker in a result field: assignment copies the model but leaves the target's computed
    // results as they were.
    target.toolInBase = Transform(0, 0, 0, 1, 2, 3);
    target = source;
    EXPECT_EQ(target.toolInBase, Transform(0, 0, 0, 1, 2, 3));
    ASSERT_EQ(target.segments.GetSize(), 8u);
    // The segments are copies of their own, and their parent must be the target, not the source.
    EXPECT_NE(target.segments[1], source.segments[1]);
    EXPECT_EQ(target.segments[3]->GetParent(), &target);
    EXPECT_EQ(target.segments[3]->GetIndex(), 3);
    EXPECT_NE(dynamic_cast<SegmentDH*>(target.segments[2]), nullptr);
    EXPECT_EQ(dynamic_cast<SegmentDH&>(*target.segments[2]).nominal.a, 185);
    // The reference avoids the compiler's warning about plain self-assignment. An assignment that
    // emptied the target before copying would lose the chain here.
    auto& same = target;
    target = same;
    EXPECT_EQ(target.segments.GetSize(), 8u);
}

TEST(Manipulator, FlangeOffsetMovesFlangeAndTool) {
    Manipulator robot = defaultManipulator();
    robot.ForwardKinematics();
    const Transform flange = robot.flangeInBase;
    const Transform offset(0, 0, 0, 0, 0, 10);
    robot.ForwardKinematicsWithFlangeOffset(offset);
    // The offset is multiplied on the right, so it acts along the flange's own axes. The default
    // tool adds nothing, so tool and flange end in the same place.
    expectNear(robot.flangeInBase, flange * offset, 1e-9);
    expectNear(robot.toolInBase, flange * offset, 1e-9);
}

} // namespace

// Inverse kinematics of the default robot and its variants; the analytic Jacobian against
// differences and KDL.
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/Angles.h"
#include "platform/rudave/TVXMatrix.h"
#include "robotics/Manipulator.h"
#include "robotics/ManipulatorInverseSolverParameters.h"
#include "robotics/SegmentKinds.h"
#include "robotics/tests/KdlChain.h"

#include <gtest/gtest.h>
#include <kdl/chainjnttojacsolver.hpp>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

using rudave::kDegToRad;

Manipulator defaultRobot() {
    Manipulator robot;
    robot.BuildDefault();
    return robot;
}

// The pose comes from writing the joints and then running forward kinematics, so the robot is left
// standing at these joints. A test that needs another start must set it after taking its target
// here, and runs ForwardKinematics again before it compares toolInBase with the target.
Transform toolAt(Manipulator& robot, const GenVec& joints) {
    robot.SetJointValues(joints);
    robot.ForwardKinematics();
    return robot.toolInBase;
}

// The size check guards the index into expected. Being an ASSERT, it leaves only this helper, so
// the calling test goes on after a mismatch. A tolerance of 0.0 asks for the exact values, which
// shows that a failed solve put the start back.
void expectJoints(const Manipulator& robot, const GenVec& expected, double tolerance) {
    GenVec joints;
    robot.GetJointValues(joints);
    ASSERT_EQ(joints.GetSize(), expected.GetSize());
    for (std::size_t k = 0; k < joints.GetSize(); ++k) {
        EXPECT_NEAR(joints[k], expected[k], tolerance) << k;
    }
}

// The position and orientation error between two frames.
std::pair<double, double> frameError(const Transform& a, const Transform& b) {
    // The product is b as seen from a, which is the identity when the two frames agree. Whatever
    // translation and rotation remain in it are therefore the errors.
    Transform difference = (!a) * b;
    difference.Normalize();
    return {difference.GetTranslation().Length(), difference.GetRotation()};
}

TEST(InverseKinematics, TheCurrentToolFrameIsSolvedAtOnce) {
    Manipulator robot = defaultRobot();
    const GenVec joints{10, 20, -30, 40, 50, 60};
    // The target is the pose the robot already stands in, so the start is itself a solution and
    // the joints may differ from it only by rounding.
    const Transform target = toolAt(robot, joints);
    ManipulatorInverseSolverParameters parameters;
    CStringArray messages;
    EXPECT_TRUE(robot.InverseKinematics(target, parameters, messages));
    EXPECT_EQ(messages.GetSize(), 0u);
    expectJoints(robot, joints, 1e-9);
}

TEST(InverseKinematics, AnUnreachableTargetExplainsItselfAndRestoresTheStart) {
    Manipulator robot = defaultRobot();
    const GenVec zero{0, 0, 0, 0, 0, 0};
    toolAt(robot, zero);
    const Transform start = robot.toolInBase;
    ManipulatorInverseSolverParameters parameters;
    CStringArray messages;
    Manipulator::InverseKinematicsResult result;
    EXPECT_FALSE(
        robot.InverseKinematics(Transform(180, -70, 180, 4000, 0, 1500), parameters, messages, &result));
    // A failed solve reports a headline, then the position error and the orientation error, each
    // with its tolerance.
    ASSERT_EQ(messages.GetSize(), 3u);
    EXPECT_EQ(messages[0].str(), "No Inverse Kinematic Solution found.");
    const std::string position = messages[1].str();
    ASSERT_EQ(position.rfind("Position: error = ", 0), 0u) << position;
    // The prefix "Position: error = " is 18 characters long, so the number begins at offset 18,
    // and atof stops at the comma behind it.
    EXPECT_NEAR(std::atof(position.c_str() + 18), 1227.882, 0.01) << position;
    EXPECT_EQ(position.substr(position.find(", tolerance")), ", tolerance = 0.100 FAILED");
    const std::string orientation = messages[2].str();
    EXPECT_EQ(orientation.rfind("Orientation: error = ", 0), 0u) << orientation;
    // The check ends just before the verdict, so the orientation line may report either outcome.
    EXPECT_NE(orientation.find(", tolerance = 0.100 (deg.) "), std::string::npos) << orientation;
    EXPECT_TRUE(result.analyticJacobian);
    expectJoints(robot, zero, 0.0);
    EXPECT_EQ(robot.toolInBase, start);
}

TEST(InverseKinematics, AngleBeyondTheLimitsIsWrappedOrNamed) {
    struct Case {
        double lower, upper;
        bool ok;
    };
    // The target is built with the first joint at 200. Within -180 to 180 the solver may answer
    // 200 - 360 = -160, which is the same pose. Within -90 to 90 neither 200 nor -160 fits, so the
    // solve fails, names the joint and restores the start.
    const Case cases[] = {{-180, 180, true}, {-90, 90, false}};
    for (const Case& c : cases) {
        Manipulator robot = defaultRobot();
        const Transform target = toolAt(robot, {200, 20, -30, 40, 50, 60});
        robot.segments[1]->joint.lowerLimit = c.lower;
        robot.segments[1]->joint.upperLimit = c.upper;
        // The start of 195 lies outside both pairs of limits, so a start beyond the limits does
        // not by itself make the solve fail.
        const GenVec start{195, 22, -28, 38, 52, 58};
        robot.SetJointValues(start);
        ManipulatorInverseSolverParameters parameters;
        CStringArray messages;
        EXPECT_EQ(robot.InverseKinematics(target, parameters, messages), c.ok) << c.upper;
        if (c.ok) {
            expectJoints(robot, {-160, 20, -30, 40, 50, 60}, 1e-3);
            EXPECT_EQ(messages.GetSize(), 0u);
        } else {
            ASSERT_EQ(messages.GetSize(), 2u);
            EXPECT_EQ(messages[0].str(), "Joint Limits Exceeded on:");
            EXPECT_EQ(messages[1].str(), "Waist ");
            expectJoints(robot, start, 0.0);
        }
    }
}

// The default robot behind a prismatic rail along x.
Manipulator robotOnARail() {
    Manipulator robot = defaultRobot();
    auto rail = std::make_unique<SegmentDH>();
    rail->name = "Rail";
    rail->joint.component = kComponentDHD;
    rail->nominal.alpha = -90;
    rail->joint.lowerLimit = 0;
    rail->joint.upperLimit = 5000;
    // Index 0 is the base, so the rail lands between it and the first arm joint, and every later
    // segment moves up by one. The array takes the raw pointer, and release stops the unique_ptr
    // from deleting it. The parents are set again afterwards because the chain has changed.
    robot.segments.InsertAt(1, rail.release());
    robot.SetSegmentParents();
    robot.hasRail = 1;
    return robot;
}

TEST(InverseKinematics, ARailStaysWhereItWasAndIsDifferentiatedNumerically) {
    Manipulator robot = robotOnARail();
    ASSERT_EQ(robot.GetNumJointValues(), 7);
    const Transform target = toolAt(robot, {250, 10, 20, -30, 40, 50, 60});
    // The rail value comes first and already equals the one in the target, because the solver does
    // not move the rail. The six arm joints start 2 or 3 degrees off and must come back to the
    // target values.
    robot.SetJointValues({250, 12, 18, -27, 43, 47, 62});
    ManipulatorInverseSolverParameters parameters;
    CStringArray messages;
    Manipulator::InverseKinematicsResult result;
    EXPECT_TRUE(robot.InverseKinematics(target, parameters, messages, &result));
    EXPECT_FALSE(result.analyticJacobian);
    expectJoints(robot, {250, 10, 20, -30, 40, 50, 60}, 1e-3);
}

TEST(InverseKinematics, WithoutSolverVariablesTheStartIsJudged) {
    Manipulator fixed = defaultRobot();
    const Transform here = toolAt(fixed, {0, 0, 0, 0, 0, 0});
    // The bounds skip the base at index 0 and the tool at the end. For the robot that keeps its
    // rail the loop starts at 2, so the rail at index 1 stays a joint.
    for (std::size_t i = 1; i + 1 < fixed.segments.GetSize(); ++i) {
        fixed.segments[i]->joint.hasEncoder = 0;
    }
    Manipulator railOnly = robotOnARail();
    for (std::size_t i = 2; i + 1 < railOnly.segments.GetSize(); ++i) {
        railOnly.segments[i]->joint.hasEncoder = 0;
    }
    railOnly.SetJointValues({0});
    Manipulator noJoints = robotOnARail();
    for (std::size_t i = 1; i + 1 < noJoints.segments.GetSize(); ++i) {
        noJoints.segments[i]->joint.hasEncoder = 0;
    }
    ManipulatorInverseSolverParameters parameters;
    for (Manipulator* robot : {&fixed, &railOnly, &noJoints}) {
        robot->ForwardKinematics();
        const Transform current = robot->toolInBase;
        CStringArray messages;
        Manipulator::InverseKinematicsResult result;
        EXPECT_TRUE(robot->InverseKinematics(current, parameters, messages, &result));
        // With nothing to vary, the start is evaluated once and either meets the tolerances or
        // fails.
        EXPECT_EQ(result.evaluations, 1);
        Transform away = current;
        // Row 0, column 3 holds the x translation. A shift of 5 is far beyond the default position
        // tolerance of 0.1, so the same robot that passed above must now fail.
        away.M[0][3] += 5.0;
        EXPECT_FALSE(robot->InverseKinematics(away, parameters, messages));
        EXPECT_EQ(messages.GetSize(), 3u);
    }
    // The joints were at 0 when their encoders were switched off, so the tool frame must not have
    // moved, nor may the failed solve have changed it.
    EXPECT_EQ(fixed.toolInBase, here);
}

TEST(InverseKinematics, ComponentWeightingSolvesNumericallyInTheTargetFrame) {
    Manipulator robot = defaultRobot();
    const Transform target = toolAt(robot, {10, 20, -30, 40, 50, 60});
    robot.SetJointValues({5, 25, -25, 45, 45, 65});
    ManipulatorInverseSolverParameters parameters;
    parameters.optimization.useToolOrientationWeighting = true;
    parameters.optimization.cx = 2.0;
    CStringArray messages;
    Manipulator::InverseKinematicsResult result;
    EXPECT_TRUE(robot.InverseKinematics(target, parameters, messages, &result));
    EXPECT_FALSE(result.analyticJacobian);
    // The tool frame is recomputed from the solved joints before the comparison. Only the position
    // error is held to a bound here; the orientation error is not checked.
    robot.ForwardKinematics();
    EXPECT_LT(frameError(robot.toolInBase, target).first, 0.1);
}

TEST(InverseKinematics, ParametersScaleAndArchive) {
    ManipulatorInverseSolverParameters parameters;
    parameters.Scale(25.4);
    // Lengths follow the factor: the tolerance goes from 0.1 to 2.54 and the step from 0.001 to
    // 0.0254. The orientation weight is scaled as well, while the orientation tolerance is an
    // angle and stays at 0.1.
    EXPECT_DOUBLE_EQ(parameters.positionTolerance, 2.54);
    EXPECT_DOUBLE_EQ(parameters.orientationWeight, 25.4);
    EXPECT_DOUBLE_EQ(parameters.orientationTolerance, 0.1);
    EXPECT_DOUBLE_EQ(parameters.optimization.lengthStep, 0.001 * 25.4);
    const ManipulatorInverseSolverParameters copy(parameters);
    EXPECT_DOUBLE_EQ(copy.orientationWeight, 25.4);
}

TEST(InverseKinematics, SeededReachableTargetsAreSolved) {
    // The fixed seed repeats the same targets on each run with a given standard library. Each
    // start lies within 10 degrees of the true joints on every axis.
    std::mt19937_64 random(26);
    std::uniform_real_distribution<double> joint(-150.0, 150.0), near(-10.0, 10.0);
    Manipulator robot = defaultRobot();
    ManipulatorInverseSolverParameters parameters;
    int solved = 0;
    const int total = 1000;
    for (int n = 0; n < total; ++n) {
        GenVec truth(6), start(6);
        for (std::size_t k = 0; k < 6; ++k) {
            truth[k] = joint(random);
            start[k] = truth[k] + near(random);
        }
        const Transform target = toolAt(robot, truth);
        robot.SetJointValues(start);
        CStringArray messages;
        if (!robot.InverseKinematics(target, parameters, messages)) {
            continue;
        }
        ++solved;
        robot.ForwardKinematics();
        // A solution is judged by its tool frame and not by its joints, since different joint
        // values can reach the same pose.
        const auto [position, orientation] = frameError(robot.toolInBase, target);
        EXPECT_LE(position, parameters.positionTolerance);
        EXPECT_LE(orientation, parameters.orientationTolerance);
    }
    // The product is formed first, so the integer division gives 990. Up to ten of the 1000
    // targets may stay unsolved.
    EXPECT_GE(solved, total * 99 / 100);
}

TEST(InverseKinematics, AnalyticJacobianMatchesDifferencesAndKdl) {
    Manipulator robot = defaultRobot();
    // Reversed encoders must flip the sign of their columns. Both 1 and -1 are used because any
    // non-zero value means minus.
    robot.segments[2]->joint.encoderMinus = 1;
    robot.segments[5]->joint.encoderMinus = -1;
    const GenVec joints{10, 20, -30, 40, 50, 60};
    toolAt(robot, joints);
    TVXMatrix analytic;
    robot.GetJacobianInBase(analytic);
    ASSERT_EQ(analytic.GetNumRows(), 6u);
    ASSERT_EQ(analytic.GetNumCols(), 6u);

    const double h = 1e-4;
    for (std::size_t k = 0; k < 6; ++k) {
        GenVec plus = joints, minus = joints;
        plus[k] += h;
        minus[k] -= h;
        // Each call moves the robot, so the analytic matrix had to be taken before this loop. The
        // central difference spans 2h = 0.0002 degrees, which gives the change per degree of joint
        // motion.
        const Transform up = toolAt(robot, plus), down = toolAt(robot, minus);
        const Vector dp = (up.GetTranslation() - down.GetTranslation()) * (1.0 / (2 * h));
        // Multiplying by the inverse on the right leaves the turn from down to up in base axes,
        // the frame that the analytic rotation rows use.
        Transform turn = up * !down;
        turn.Normalize();
        const Vector dr = turn.GetRotationDeltasAsAngleAxisDeg() * (1.0 / (2 * h));
        const double numeric[6] = {dp.x, dp.y, dp.z, dr.x, dr.y, dr.z};
        for (std::size_t r = 0; r < 6; ++r) {
            EXPECT_NEAR(analytic(r, k), numeric[r], 1e-6) << r << "," << k;
        }
    }

    const KDL::Chain chain = kdlChain(robot);
    KDL::ChainJntToJacSolver solver(chain);
    KDL::JntArray q(6);
    for (unsigned k = 0; k < 6; ++k) {
        q(k) = joints[k] * kDegToRad;
    }
    KDL::Jacobian expected(6);
    ASSERT_EQ(solver.JntToJac(q, expected), 0);
    for (unsigned r = 0; r < 6; ++r) {
        for (unsigned k = 0; k < 6; ++k) {
            // KDL differentiates by radians. Its position rows are lengths per radian and need the
            // factor pi / 180, so 1000 per radian becomes about 17.45 per degree. The rotation
            // rows are angle per angle and need no factor.
            const double scale = r < 3 ? kDegToRad : 1.0;
            EXPECT_NEAR(analytic(r, k), expected(r, k) * scale, 1e-9) << r << "," << k;
        }
    }
}

} // namespace

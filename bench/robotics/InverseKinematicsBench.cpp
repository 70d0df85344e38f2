// Inverse-kinematics solves per second of the default robot on 1,000 seeded reachable targets
// (starts within ±10° of a solution), against KDL's ChainIkSolverPos_LMA and ChainIkSolverPos_NR_JL
// on the same chain, targets and starts (KDL in metres and radians, its defaults). Each line gives
// the success rate (the solver's own verdict and the result within 0.1 mm and 0.1°) and the median
// final position and orientation errors.
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/Angles.h"
#include "robotics/Manipulator.h"
#include "robotics/ManipulatorInverseSolverParameters.h"
#include "robotics/SegmentKinds.h"

#include <benchmark/benchmark.h>
#include <kdl/chain.hpp>
#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainiksolverpos_lma.hpp>
#include <kdl/chainiksolverpos_nr_jl.hpp>
#include <kdl/chainiksolvervel_pinv.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

using rudave::kDegToRad;

constexpr std::size_t kTargets = 1000;
// Converts the engine's millimetres to KDL's metres. Chain and targets must both use it, or the
// targets would lie out of scale with the robot.
constexpr double kMetre = 0.001;

// Start joints in degrees, and the tool pose in the base that the solver has to reach.
struct Case {
    GenVec start;
    Transform target;
};

Manipulator defaultRobot() {
    Manipulator robot;
    robot.BuildDefault();
    return robot;
}

std::vector<Case> cases() {
    std::mt19937_64 random(26);
    std::uniform_real_distribution<double> joint(-150.0, 150.0), near(-10.0, 10.0);
    Manipulator robot = defaultRobot();
    std::vector<Case> out;
    for (std::size_t n = 0; n < kTargets; ++n) {
        GenVec truth(6), start(6);
        for (std::size_t k = 0; k < 6; ++k) {
            truth[k] = joint(random);
            // Starts stay within ±160° and true joints within ±150°, so the ±180° limits given to
            // the NR_JL solver exclude neither.
            start[k] = truth[k] + near(random);
        }
        robot.SetJointValues(truth);
        robot.ForwardKinematics();
        // The target is the forward kinematics of `truth`, so at least one solution exists for
        // each case.
        out.push_back({start, robot.toolInBase});
    }
    return out;
}

const DHVector& link(const Manipulator& robot, std::size_t i) {
    return dynamic_cast<const SegmentDH&>(*robot.segments[i]).nominal;
}

// The modified-DH links as KDL segments in metres: the joint turns before its theta and d, then the
// next link's alpha and a.
KDL::Chain kdlChainInMetres(const Manipulator& robot) {
    // Only lengths are scaled; the angles are the same in both unit systems. An `a` of 500 mm
    // becomes 0.5.
    const auto xStep = [](const DHVector& p) {
        return KDL::Frame(KDL::Rotation::RotX(p.alpha * kDegToRad), KDL::Vector(p.a * kMetre, 0, 0));
    };
    KDL::Chain chain;
    chain.addSegment(KDL::Segment(KDL::Joint(KDL::Joint::None), xStep(link(robot, 1))));
    for (std::size_t i = 1; i <= 6; ++i) {
        KDL::Frame tip(KDL::Rotation::RotZ(link(robot, i).theta * kDegToRad),
                       KDL::Vector(0, 0, link(robot, i).d * kMetre));
        if (i < 6) {
            tip = tip * xStep(link(robot, i + 1));
        }
        chain.addSegment(KDL::Segment(KDL::Joint(KDL::Joint::RotZ), tip));
    }
    return chain;
}

KDL::Frame kdlFrame(const Transform& t) {
    const auto& m = t.M;
    // KDL's rotation takes its nine values row by row, in the order written here; the fourth
    // column holds the position.
    return KDL::Frame(
        KDL::Rotation(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]),
        KDL::Vector(m[0][3] * kMetre, m[1][3] * kMetre, m[2][3] * kMetre));
}

KDL::JntArray radians(const GenVec& degrees) {
    KDL::JntArray q(6);
    for (unsigned k = 0; k < 6; ++k) {
        q(k) = degrees[k] * kDegToRad;
    }
    return q;
}

GenVec degrees(const KDL::JntArray& q) {
    GenVec out(6);
    for (unsigned k = 0; k < 6; ++k) {
        out[k] = q(k) / kDegToRad;
    }
    return out;
}

// One solver: solves case i, returning its verdict and the joints it found (degrees).
using Solver = std::function<bool(std::size_t i, GenVec& joints)>;

struct Outcome {
    double perSecond = 0.0;
    double successRate = 0.0;
    double medianPosition = 0.0;    // mm
    double medianOrientation = 0.0; // degrees
};

// Takes its argument by value since nth_element reorders it. The input must not be empty; with
// 1000 values it returns the upper of the two middle ones, at index 500.
double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

Outcome measure(const std::vector<Case>& all, const Solver& solve) {
    // A robot of its own, so that checking a result doesn't disturb the joints of the robot that
    // solves.
    Manipulator check = defaultRobot();
    Outcome outcome;
    std::vector<double> positions, orientations;
    std::size_t solved = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        GenVec joints;
        const bool ok = solve(i, joints);
        check.SetJointValues(joints);
        check.ForwardKinematics();
        // This product is the identity when the reached pose equals the target, so its translation
        // length and rotation angle are the two errors.
        Transform error = (!all[i].target) * check.toolInBase;
        error.Normalize();
        positions.push_back(error.GetTranslation().Length());
        orientations.push_back(error.GetRotation());
        // Counts a case only if the solver claims success and both errors fit: 0.05 mm with 0.2°
        // fails, and so does an exact result with a false verdict.
        solved += ok && positions.back() <= 0.1 && orientations.back() <= 0.1 ? 1 : 0;
    }
    outcome.successRate = static_cast<double>(solved) / static_cast<double>(all.size());
    outcome.medianPosition = median(positions);
    outcome.medianOrientation = median(orientations);
    // Speed is measured in a second pass, free of the checking above. Failed solves count too, so
    // read the rate together with the success rate.
    const auto start = std::chrono::steady_clock::now();
    std::size_t count = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(700)) {
        GenVec joints;
        solve(count++ % all.size(), joints);
        benchmark::DoNotOptimize(joints);
    }
    outcome.perSecond = static_cast<double>(count) /
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

// Members are built in declaration order, and the KDL solvers keep references to `chain`, so it
// must stay declared before them. For the same reason an instance must not be copied or moved.
struct Solvers {
    Solvers()
        : all(cases()), robot(defaultRobot()), chain(kdlChainInMetres(robot)), lma(chain), fk(chain),
          vel(chain), qMin(6), qMax(6), nrjl((setLimits(), chain), qMin, qMax, fk, vel) {}

    void setLimits() {
        for (unsigned k = 0; k < 6; ++k) {
            qMin(k) = -180.0 * kDegToRad;
            qMax(k) = 180.0 * kDegToRad;
        }
    }

    bool Engine(std::size_t i, GenVec& joints) {
        // The solver starts from the robot's current joints, so they are reset for each case;
        // otherwise it would start from the previous result.
        robot.SetJointValues(all[i].start);
        CStringArray messages;
        const bool ok = robot.InverseKinematics(all[i].target, parameters, messages);
        robot.GetJointValues(joints);
        return ok;
    }

    template <class KdlSolver> bool Kdl(KdlSolver& solver, std::size_t i, GenVec& joints) {
        KDL::JntArray out(6);
        // KDL reports errors as negative codes. The unit conversions are part of the timed work.
        const bool ok = solver.CartToJnt(radians(all[i].start), kdlFrame(all[i].target), out) >= 0;
        joints = degrees(out);
        return ok;
    }

    std::vector<Case> all;
    Manipulator robot;
    ManipulatorInverseSolverParameters parameters;
    KDL::Chain chain;
    KDL::ChainIkSolverPos_LMA lma;
    KDL::ChainFkSolverPos_recursive fk;
    KDL::ChainIkSolverVel_pinv vel;
    KDL::JntArray qMin, qMax;
    KDL::ChainIkSolverPos_NR_JL nrjl;
};

Solvers& solvers() {
    // Built once, on the first call, and never moved, which keeps the references between its
    // members valid.
    static Solvers instance;
    return instance;
}

void EngineIk(benchmark::State& state) {
    std::size_t i = 0;
    GenVec joints;
    for (auto _ : state) {
        solvers().Engine(i++ % kTargets, joints);
    }
    state.SetItemsProcessed(state.iterations());
}

void KdlLma(benchmark::State& state) {
    std::size_t i = 0;
    GenVec joints;
    for (auto _ : state) {
        solvers().Kdl(solvers().lma, i++ % kTargets, joints);
    }
    state.SetItemsProcessed(state.iterations());
}

void KdlNrJl(benchmark::State& state) {
    std::size_t i = 0;
    GenVec joints;
    for (auto _ : state) {
        solvers().Kdl(solvers().nrjl, i++ % kTargets, joints);
    }
    state.SetItemsProcessed(state.iterations());
}

void printRatios() {
    Solvers& s = solvers();
    // The three solvers run one after another on the same cases in the same order, so their rates
    // and errors compare directly.
    const Outcome engine = measure(s.all, [&](std::size_t i, GenVec& j) { return s.Engine(i, j); });
    const Outcome lma = measure(s.all, [&](std::size_t i, GenVec& j) { return s.Kdl(s.lma, i, j); });
    const Outcome nrjl = measure(s.all, [&](std::size_t i, GenVec& j) { return s.Kdl(s.nrjl, i, j); });
    const auto line = [](const char* name, const Outcome& o) {
        std::printf("  %-7s %9.0f solves/s, success %5.1f %%, median error %.3g mm, %.3g deg\n", name,
                    o.perSecond, 100.0 * o.successRate, o.medianPosition, o.medianOrientation);
    };
    std::printf("IK on %zu reachable targets of the default robot:\n", kTargets);
    line("engine", engine);
    line("LMA", lma);
    line("NR_JL", nrjl);
    std::printf("IK per second: engine/LMA %.2f, engine/NR_JL %.2f\n", engine.perSecond / lma.perSecond,
                engine.perSecond / nrjl.perSecond);
}

} // namespace

BENCHMARK(EngineIk);
BENCHMARK(KdlLma);
BENCHMARK(KdlNrJl);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printRatios();
    return 0;
}

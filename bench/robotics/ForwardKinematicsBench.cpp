// Forward kinematics of the default robot per second, against KDL's ChainFkSolverPos_recursive on
// the same chain in the same run; also with a tool load and flexibility on every link (loading and
// deflection run then). Before timing, both solvers are checked to agree on the pose.
#include "platform/rudave/Angles.h"
#include "robotics/Manipulator.h"
#include "robotics/SegmentKinds.h"

#include <benchmark/benchmark.h>
#include <kdl/chain.hpp>
#include <kdl/chainfksolverpos_recursive.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using rudave::kDegToRad;

// The timed loops wrap their index with this count; as a power of two it reduces the modulo to a
// cheap mask.
constexpr std::size_t kPoses = 1024;

// Reseeds on each call, so the agreement check, the benchmarks and the ratio line all work on the
// same joint sets, in degrees.
std::vector<GenVec> poses() {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> angle(-170.0, 170.0);
    std::vector<GenVec> out(kPoses, GenVec(6));
    for (GenVec& pose : out) {
        for (std::size_t k = 0; k < 6; ++k) {
            pose[k] = angle(random);
        }
    }
    return out;
}

// Callers count links from 1 to 6. The reference cast throws std::bad_cast if a segment is of
// another kind.
const DHVector& link(const Manipulator& robot, std::size_t i) {
    return dynamic_cast<const SegmentDH&>(*robot.segments[i]).nominal;
}

// The modified-DH links as KDL segments: the joint turns before its theta and d, then the next
// link's alpha and a.
KDL::Chain kdlChain(const Manipulator& robot) {
    // The shift runs along the axis of the turn, so alpha and a can be applied in either order
    // with the same result.
    const auto xStep = [](const DHVector& p) {
        return KDL::Frame(KDL::Rotation::RotX(p.alpha * kDegToRad), KDL::Vector(p.a, 0, 0));
    };
    KDL::Chain chain;
    // Link 1's alpha and a come before the first joint turns, so they need a segment of their own.
    // A fixed joint takes no entry in the joint array: seven segments, but six joint values.
    chain.addSegment(KDL::Segment(KDL::Joint(KDL::Joint::None), xStep(link(robot, 1))));
    for (std::size_t i = 1; i <= 6; ++i) {
        KDL::Frame tip(KDL::Rotation::RotZ(link(robot, i).theta * kDegToRad),
                       KDL::Vector(0, 0, link(robot, i).d));
        // KDL applies the tip after the joint's turn, so the next link's x step belongs here. Link
        // 6 has no successor and ends after its theta and d.
        if (i < 6) {
            tip = tip * xStep(link(robot, i + 1));
        }
        chain.addSegment(KDL::Segment(KDL::Joint(KDL::Joint::RotZ), tip));
    }
    return chain;
}

Manipulator defaultRobot(bool loaded) {
    Manipulator robot;
    robot.BuildDefault();
    // Both variants keep the same link geometry; only the load, masses and flexibility differ, so
    // the gap between their rates is the cost of loading and deflection.
    if (loaded) {
        ManipulatorDeflection load;
        load.mass = 100;
        load.centerOfGravity = {0, 0, 200};
        robot.SetToolLoad(load);
        for (std::size_t i = 1; i <= 6; ++i) {
            auto& segment = dynamic_cast<SegmentDH&>(*robot.segments[i]);
            segment.nominal.flexibility = {1, 1, 1};
            segment.cgMass = 20;
            segment.centerOfMass = {100, 0, 0};
        }
    }
    return robot;
}

void checkAgreement() {
    Manipulator robot = defaultRobot(false);
    const KDL::Chain chain = kdlChain(robot); // the solver keeps a reference to it
    KDL::ChainFkSolverPos_recursive solver(chain);
    KDL::JntArray q(6);
    for (const GenVec& pose : poses()) {
        for (unsigned k = 0; k < 6; ++k) {
            q(k) = pose[k] * kDegToRad;
        }
        KDL::Frame frame;
        solver.JntToCart(q, frame);
        robot.SetJointValues(pose);
        robot.ForwardKinematics();
        for (int r = 0; r < 3; ++r) {
            // Compares the three position coordinates with an absolute tolerance. Doubles near
            // 1000 lie about 1e-13 apart, so 1e-9 leaves room for rounding that builds up along
            // the chain, while a wrong link value shows.
            if (std::fabs(robot.toolInBase.M[r][3] - frame.p(r)) > 1e-9) {
                throw std::runtime_error("the engine and KDL disagree");
            }
        }
    }
}

void Engine(benchmark::State& state, bool loaded) {
    Manipulator robot = defaultRobot(loaded);
    const std::vector<GenVec> all = poses();
    std::size_t i = 0;
    for (auto _ : state) {
        // A new pose in each iteration keeps the solver from being timed on one repeated input.
        robot.SetJointValues(all[i++ % kPoses]);
        robot.ForwardKinematics();
        benchmark::DoNotOptimize(robot.toolInBase);
    }
    state.SetItemsProcessed(state.iterations());
}

void Kdl(benchmark::State& state) {
    const Manipulator robot = defaultRobot(false);
    const KDL::Chain chain = kdlChain(robot);
    KDL::ChainFkSolverPos_recursive solver(chain);
    // Converting to radians beforehand leaves only the solver call in the timed loop. The ratio
    // line below converts inside its timed function instead.
    std::vector<KDL::JntArray> all;
    for (const GenVec& pose : poses()) {
        KDL::JntArray q(6);
        for (unsigned k = 0; k < 6; ++k) {
            q(k) = pose[k] * kDegToRad;
        }
        all.push_back(q);
    }
    std::size_t i = 0;
    KDL::Frame frame;
    for (auto _ : state) {
        solver.JntToCart(all[i++ % kPoses], frame);
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations());
}

// FK per second of a benchmark function, run once directly for the ratio line.
template <class Run> double perSecond(Run run) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t count = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
        // Reading the clock once per 1000 runs keeps its cost out of the rate. The run index
        // carries on across batches, so the callers' modulo walks through all the poses.
        for (int k = 0; k < 1000; ++k) {
            run(count++);
        }
    }
    return static_cast<double>(count) /
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void printRatios() {
    const std::vector<GenVec> all = poses();
    Manipulator plain = defaultRobot(false), loaded = defaultRobot(true);
    const KDL::Chain chain = kdlChain(plain);
    KDL::ChainFkSolverPos_recursive solver(chain);
    KDL::JntArray q(6);
    KDL::Frame frame;
    const double kdl = perSecond([&](std::size_t i) {
        const GenVec& pose = all[i % kPoses];
        for (unsigned k = 0; k < 6; ++k) {
            q(k) = pose[k] * kDegToRad;
        }
        solver.JntToCart(q, frame);
        benchmark::DoNotOptimize(frame);
    });
    // Takes the robot by reference, so the plain and the loaded robot are timed by the same code
    // without a copy.
    const auto engine = [&](Manipulator& robot) {
        return perSecond([&](std::size_t i) {
            robot.SetJointValues(all[i % kPoses]);
            robot.ForwardKinematics();
            benchmark::DoNotOptimize(robot.toolInBase);
        });
    };
    const double fk = engine(plain), fkLoaded = engine(loaded);
    std::printf("FK per second: engine %.0f, KDL %.0f, engine/KDL %.2f; with load and flexibility %.0f (%.2f "
                "of KDL)\n",
                fk, kdl, fk / kdl, fkLoaded, fkLoaded / kdl);
}

} // namespace

BENCHMARK_CAPTURE(Engine, plain, false);
BENCHMARK_CAPTURE(Engine, loadAndFlexibility, true);
BENCHMARK(Kdl);

int main(int argc, char** argv) {
    // Comes first because its exception is not caught here: a disagreement ends the program before
    // any rate is printed.
    checkAgreement();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printRatios();
    return 0;
}

// RunCalibration on 40 poses and 12 variables against Eigen's MINPACK-derived Levenberg-Marquardt
// (unsupported/Eigen/NonLinearOptimization) minimising the same residuals from the same start,
// each with its final position RMS; and EvaluatePoses with its cache against the cache defeated
// (poses in fours at equal joints).
#include "robotics/ManipCalSystem.h"
#include "robotics/ManipulatorCalibration.h"
#include "robotics/testing/OffsetRobot.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>
#include <unsupported/Eigen/NonLinearOptimization>
#include <unsupported/Eigen/NumericalDiff>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace {

// Modulo 4 groups of ten joint sets cover these 40 poses exactly when `fours` is set.
constexpr int kPoses = 40;

// Poses measured on the offset truth; with `fours`, every joint set is used by four poses in a row
// (`defeat` moves each of the four by a few 1e-12 degrees, so that each needs its own forward
// kinematics).
ManipulatorCalibration calibration(bool fours, bool defeat) {
    ManipulatorCalibration out = RobotTesting::OffsetCalibration();
    Manipulator truth;
    truth.BuildDefault();
    RobotTesting::SetOffsetTruth(truth);
    // The fixed seed makes each call draw the same angles, so both solvers get identical poses,
    // and the cached and defeated runs differ only by the tiny shift below.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(-60.0, 60.0);
    GenVec joints(6);
    for (int i = 0; i < kPoses; ++i) {
        if (!fours || i % 4 == 0) {
            for (std::size_t k = 0; k < 6; ++k) {
                joints[k] = angle(random);
            }
        }
        auto pose = std::make_unique<ManipCalPose>();
        pose->name.Format("P%d", i);
        pose->jointValues = joints;
        if (defeat) {
            // Adds 0, 1e-12, 2e-12 and 3e-12 degrees within a group. Doubles near 60 lie about
            // 7e-15 apart, so the shift survives rounding yet hardly moves the robot.
            pose->jointValues[0] += 1e-12 * (i % 4);
        }
        // Tips at 0, 10, 20 and 30 along x give the poses of a group different positions although
        // their joints are equal.
        pose->toolTipOffset = {static_cast<double>(i % 4) * 10.0, 0, 0};
        truth.SetJointValues(pose->jointValues);
        truth.ForwardKinematics();
        pose->nominalPosition = truth.toolInPart * pose->toolTipOffset;
        out.poses.Add(pose.release());
    }
    return out;
}

// The calibration's residuals as Eigen's solver sees them: the calibration's own system evaluates.
struct Residuals {
    using Scalar = double;
    using InputType = Eigen::VectorXd;
    using ValueType = Eigen::VectorXd;
    using JacobianType = Eigen::MatrixXd;
    enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };

    // The order matters: the list is cleared before extraction so that no earlier variables
    // remain, and Prepare needs the count that extraction leaves. The system keeps a pointer to
    // `c`, which must outlive this object.
    explicit Residuals(ManipulatorCalibration& c) : system(std::make_shared<ManipCalSystem>(&c)) {
        c.ApplyBaseAndToolDOFToManip();
        c.variables.Clear();
        c.manipulator->ExtractCalibrationVariables(c.robotCalMode, c.variables);
        system->Prepare(c.GetEquationCount(), static_cast<int>(c.variables.variables.GetSize()));
    }
    int inputs() const { return system->GetVariableCount(); }
    int values() const { return system->GetEquationCount(); }
    // Writes through a raw pointer, so `f` must already hold values() elements. Returning 0 lets
    // Eigen go on; a negative value would stop the solver.
    int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const {
        system->variables.assign(x.data(), x.data() + x.size());
        system->EvaluateResiduals(f.data());
        return 0;
    }

    // NumericalDiff copies the functor it is given. Sharing the pointer keeps the copies on one
    // system, and lets the const call operator change its variables.
    std::shared_ptr<ManipCalSystem> system;
};

double eigenCalibration(ManipulatorCalibration& c) {
    const Residuals residuals(c);
    Eigen::NumericalDiff<Residuals> differences(residuals);
    Eigen::LevenbergMarquardt<Eigen::NumericalDiff<Residuals>> solver(differences);
    Eigen::VectorXd x = Eigen::VectorXd::Zero(residuals.inputs());
    solver.minimize(x);
    Eigen::VectorXd f(residuals.values());
    // The last evaluation inside minimize may belong to a rejected trial step or a variable
    // shifted for a difference quotient. Evaluating once more at the final x comes before
    // positionRms is read.
    residuals(x, f);
    return c.positionRms;
}

double engineCalibration(ManipulatorCalibration& c) {
    c.RunCalibration(false, false);
    return c.positionRms;
}

void RunCalibration(benchmark::State& state) {
    const ManipulatorCalibration start = calibration(false, false);
    for (auto _ : state) {
        // Solving changes the calibration, so each iteration starts from a fresh copy. The copy is
        // timed here and in the Eigen benchmark alike.
        ManipulatorCalibration c(start);
        benchmark::DoNotOptimize(engineCalibration(c));
    }
}

void EigenLevenbergMarquardt(benchmark::State& state) {
    const ManipulatorCalibration start = calibration(false, false);
    for (auto _ : state) {
        ManipulatorCalibration c(start);
        benchmark::DoNotOptimize(eigenCalibration(c));
    }
}

void EvaluatePoses(benchmark::State& state, bool defeat) {
    ManipulatorCalibration c = calibration(true, defeat);
    for (auto _ : state) {
        c.EvaluatePoses();
        benchmark::DoNotOptimize(c.positionRms);
    }
    // One item is a whole pass over the 40 poses, not a single pose.
    state.SetItemsProcessed(state.iterations());
}

// Calls of run per second.
template <class Run> double perSecond(Run run) {
    const auto begin = std::chrono::steady_clock::now();
    std::size_t count = 0;
    while (std::chrono::steady_clock::now() - begin < std::chrono::milliseconds(700)) {
        run();
        ++count;
    }
    // Reads the clock again so that the overrun of the last run counts. Runs of 300 ms start at 0,
    // 300 and 600 ms and end at 900 ms, giving 3 / 0.9 = 3.3 per second.
    return static_cast<double>(count) /
           std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void printRatios() {
    const ManipulatorCalibration start = calibration(false, false);
    double engineRms = 0.0, eigenRms = 0.0;
    const auto onCopy = [&](double (*solve)(ManipulatorCalibration&), double& rms) {
        // `solve` is captured by value because the parameter is gone once onCopy returns; `rms`
        // refers to the caller's variable and ends up with the last run's result.
        return [&start, solve, &rms] {
            ManipulatorCalibration c(start);
            rms = solve(c);
        };
    };
    const double engine = perSecond(onCopy(engineCalibration, engineRms));
    const double eigen = perSecond(onCopy(eigenCalibration, eigenRms));
    std::printf(
        "RunCalibration (40 poses, 12 variables) per second: engine %.1f (RMS %.3g mm), Eigen LM %.1f "
        "(RMS %.3g mm), engine/Eigen %.2f\n",
        engine, engineRms, eigen, eigenRms, engine / eigen);
    ManipulatorCalibration cached = calibration(true, false), defeated = calibration(true, true);
    const double withCache = perSecond([&] { cached.EvaluatePoses(); });
    const double withoutCache = perSecond([&] { defeated.EvaluatePoses(); });
    std::printf("EvaluatePoses (poses in fours at equal joints) per second: cached/defeated %.2f\n",
                withCache / withoutCache);
}

} // namespace

BENCHMARK(RunCalibration)->Unit(benchmark::kMillisecond);
BENCHMARK(EigenLevenbergMarquardt)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EvaluatePoses, cached, false);
BENCHMARK_CAPTURE(EvaluatePoses, defeated, true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printRatios();
    return 0;
}

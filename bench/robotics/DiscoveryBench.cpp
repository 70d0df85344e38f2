// Joint discovery over 8^6 combinations: the threaded search (one job per hardware thread) against
// the single-thread loops in the same run, as a speed-up with its goal of 0.75 x the core count;
// the peak memory of a threaded search over eight joints (stopped after its first reports); and
// PointBestFitMatrix against Eigen::umeyama on the same points.
#include "platform/rudave/PointBestFitMatrix.h"
#include "platform/rudave/ProgressJournal.h"
#include "platform/win32/WinBase.h"
#include "robotics/JointDiscovery.h"
#include "robotics/ManipulatorCalibration.h"
#include "robotics/SegmentKinds.h"

#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/resource.h>

namespace {

// Poses of the default robot (tool 50, 30, 200) with every joint turned by a hypothesis.
ManipulatorCalibration planted(std::size_t joints) {
    ManipulatorCalibration calibration;
    calibration.manipulator->BuildDefault();
    calibration.manipulator->GetTool().nominal.translation = {50, 30, 200};
    Manipulator measuring(*calibration.manipulator);
    for (std::size_t k = 1; k <= 6; ++k) {
        measuring.segments[k]->joint.offset = k % 2 == 0 ? 90.0 : -90.0;
    }
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> angle(-50.0, 50.0);
    for (int i = 0; i < 4; ++i) {
        GenVec values(joints);
        GenVec robot(6);
        for (std::size_t k = 0; k < joints; ++k) {
            values[k] = angle(random);
            robot[k % 6] = values[k];
        }
        measuring.SetJointValues(robot);
        measuring.ForwardKinematics();
        auto pose = std::make_unique<ManipCalPose>();
        pose->name.Format("P%d", i);
        pose->jointValues = values;
        pose->nominalPosition = measuring.toolInPart.GetTranslation();
        calibration.poses.Add(pose.release());
    }
    return calibration;
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void discoveryScaling() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const auto cores = static_cast<int>(info.dwNumberOfProcessors);
    tvx::ProgressJournal::Instance().SetEcho(false);
    ManipulatorCalibration calibration = planted(6);
    JointDiscovery discovery(calibration);
    const double single = seconds([&] { discovery.InvestigateCombinationsOfHypotheses2(); });
    const double singleBest = discovery.bestRms;
    discovery.processorCount = cores;
    discovery.useRelativeDistances = false;
    const double threaded = seconds([&] { discovery.InvestigateCombinationsOfHypothesesInThreads(); });
    std::printf("{\"bench\": \"discovery\", \"combinations\": 262144, \"jobs\": %d, \"singleSeconds\": %.3f, "
                "\"threadedSeconds\": %.3f, \"speedUp\": %.2f, \"goal\": %.2f, \"sameBest\": %s}\n",
                cores, single, threaded, single / threaded, 0.75 * cores,
                singleBest == discovery.bestRms ? "true" : "false");

    // Eight joints: stopped after each job reported a few times; the memory stays with the jobs' copies.
    ManipulatorCalibration eight = planted(8);
    eight.manipulator->segments.InsertAt(
        1, new SegmentDH(dynamic_cast<SegmentDH&>(*eight.manipulator->segments[1])));
    eight.manipulator->segments.InsertAt(
        1, new SegmentDH(dynamic_cast<SegmentDH&>(*eight.manipulator->segments[1])));
    eight.manipulator->SetSegmentParents();
    const tvx::ScopedProgressAbortHook stop([cores](const tvx::ProgressReport&, std::size_t count) {
        return count >= static_cast<std::size_t>(3 * cores);
    });
    JointDiscovery big(eight);
    big.processorCount = cores;
    big.InvestigateCombinationsOfHypothesesInThreads();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("{\"bench\": \"discovery-8-joints\", \"combinationsEvaluated\": %d, \"peakMemoryMB\": %.1f, "
                "\"goalMB\": 100}\n",
                big.combinationsEvaluated, static_cast<double>(usage.ru_maxrss) / 1024.0);
}

// 40 points and their images under a known transform. Both fits below take the same pairs and
// produce the transform: the fit stores the pairs and solves; umeyama gets them as two 3xN matrices.
// Residuals are not part of Solve (GetResiduals computes them on request), so neither side counts them.
struct BestFitPairs {
    std::vector<Vector> from;
    std::vector<Vector> to;
};

BestFitPairs bestFitPairs() {
    std::mt19937_64 random(9);
    std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
    const Transform known(3, -20, 40, 100, 50, -30);
    BestFitPairs pairs;
    for (int i = 0; i < 40; ++i) {
        pairs.from.emplace_back(coordinate(random), coordinate(random), coordinate(random));
        pairs.to.push_back(known * pairs.from.back());
    }
    return pairs;
}

void BM_PointBestFitMatrix(benchmark::State& state) {
    const BestFitPairs pairs = bestFitPairs();
    for (auto _ : state) {
        PointBestFitMatrix fit;
        for (std::size_t i = 0; i < pairs.from.size(); ++i) {
            fit.AddPoint(pairs.to[i], pairs.from[i], {1, 1, 1});
        }
        benchmark::DoNotOptimize(fit.Solve());
        benchmark::DoNotOptimize(fit.GetTransform());
    }
}
BENCHMARK(BM_PointBestFitMatrix);

void BM_EigenUmeyama(benchmark::State& state) {
    const BestFitPairs pairs = bestFitPairs();
    for (auto _ : state) {
        Eigen::Matrix3Xd from(3, pairs.from.size());
        Eigen::Matrix3Xd to(3, pairs.from.size());
        for (std::size_t i = 0; i < pairs.from.size(); ++i) {
            from.col(static_cast<Eigen::Index>(i)) << pairs.from[i].x, pairs.from[i].y, pairs.from[i].z;
            to.col(static_cast<Eigen::Index>(i)) << pairs.to[i].x, pairs.to[i].y, pairs.to[i].z;
        }
        benchmark::DoNotOptimize(Eigen::umeyama(from, to, false));
    }
}
BENCHMARK(BM_EigenUmeyama);

} // namespace

int main(int argc, char** argv) {
    discoveryScaling();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The calibration fit on the plate's four corners and on 8, 20, 50 and 200 targets drawn on the
// plate and in a 2000 x 1000 x 1000 mm box, angles from the sample pose with 0.002 degree noise.
// Timed: the whole CalculateRotationTranslation (angles stored in the calibration's records), the refinement
// alone from the estimate, and the peer, Eigen's Levenberg-Marquardt on the same residuals from the same
// estimate, with tolerances 0 (it then runs to the same machine-precision end as the refinement) and, for
// information, its defaults. Goals: refinement at most 1.0 x the peer for 20 targets and more; the whole fit
// at most 1.5 x.
#include "projector/calibration/CCalibration.h"
#include "projector/calibration/pose/FitPose.h"
#include "projector/calibration/pose/Refine.h"
#include "projector/calibration/pose/tests/EigenRefinePeer.h"
#include "projector/calibration/pose/tests/SyntheticTargets.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace Quorix::Device::Projector;

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kNoise = 0.002;

struct Case {
    std::string name;
    int targets;
    std::vector<MeasuredPoint> points;
    PoseFit estimate;
    std::shared_ptr<CCalibration> calibration;
};

struct Release {
    void operator()(CCalibration* calibration) const { calibration->Release(); }
};

// A calibration whose records hold the points' angles.
std::shared_ptr<CCalibration> calibrationOf(const std::vector<MeasuredPoint>& points) {
    std::vector<Calibration::CTarget> targets(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        targets[k].position = points[k].world;
        targets[k].name[0] = u'T';
        StoreAngles(targets[k].tracking, points[k].phi, points[k].theta);
    }
    return std::shared_ptr<CCalibration>(new CCalibration(std::move(targets), nullptr, 42.0f, 20000.0),
                                         Release());
}

enum Kind { kFit, kRefine, kPeer, kPeerDefault };
const char* const kKindNames[] = {"fit", "refine", "peer", "peer_default"};

// Mean seconds per run, by case and kind.
std::map<std::string, double> g_seconds[4];
std::map<std::string, int> g_runs[4];

std::vector<Case> makeCases() {
    const Measurement measurement{SampleRotation(), SampleTranslation(), kDegree, kDegree, kNoise, 1};
    std::vector<Case> cases;
    cases.push_back({"plate4", 4, Measure(Plate4(), measurement), PoseFit(), nullptr});
    for (const int count : {8, 20, 50, 200}) {
        for (const bool box : {false, true}) {
            const std::vector<Geometry::CVector3D> targets = RandomTargets(count, box ? 1000.0 : 0.0, count);
            cases.push_back({std::string(box ? "box" : "plate") + std::to_string(count), count,
                             Measure(targets, measurement), PoseFit(), nullptr});
        }
    }
    for (Case& c : cases) {
        c.calibration = calibrationOf(c.points);
        c.estimate = DefaultFit();
        FitAccount account;
        EstimatePose(c.estimate, c.points.data(), c.targets, account);
    }
    return cases;
}

void run(benchmark::State& state, const Case& c, Kind kind) {
    EigenRefinePeer peer(c.points, kDegree, kDegree);
    for (auto _ : state) {
        PoseFit fit = c.estimate;
        FitAccount account;
        if (kind == kFit) {
            const PoseFit start = DefaultFit();
            c.calibration->SetPose(start.rotation, start.translation);
            c.calibration->SetResiduals(0.0, 0.0);
        }
        const auto start = std::chrono::steady_clock::now();
        switch (kind) {
        case kFit:
            benchmark::DoNotOptimize(c.calibration->CalculateRotationTranslation());
            break;
        case kRefine:
            benchmark::DoNotOptimize(Refine(fit, c.points.data(), c.targets, account));
            break;
        case kPeer:
        case kPeerDefault:
            benchmark::DoNotOptimize(peer.Solve(fit, kind == kPeer));
            break;
        }
        g_seconds[kind][c.name] +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++g_runs[kind][c.name];
    }
}

double mean(Kind kind, const std::string& name) {
    return g_seconds[kind].at(name) / g_runs[kind].at(name);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<Case> cases = makeCases();
    for (const Case& c : cases) {
        for (const Kind kind : {kFit, kRefine, kPeer, kPeerDefault}) {
            benchmark::RegisterBenchmark((std::string(kKindNames[kind]) + "/" + c.name).c_str(),
                                         [&c, kind](benchmark::State& state) { run(state, c, kind); })
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const Case& c : cases) {
        if (!g_runs[kFit].contains(c.name) || !g_runs[kRefine].contains(c.name) ||
            !g_runs[kPeer].contains(c.name)) {
            continue;
        }
        PoseFit refined = c.estimate;
        FitAccount account;
        Refine(refined, c.points.data(), c.targets, account);
        EigenRefinePeer peer(c.points, kDegree, kDegree);
        const EigenRefinePeer::Result result = peer.Solve(c.estimate, true);
        const double ours = account.chiSquare;
        const double relative = std::fabs(ours - result.chiSquare) / result.chiSquare;
        const double peerSeconds = mean(kPeer, c.name);
        std::printf("%-8s refine/peer %.3f (goal %s), fit/peer %.3f (goal at most 1.5), peer with default "
                    "tolerances %.1f us; chi-square ours %.17g, peer %.17g: %s%s\n",
                    c.name.c_str(), mean(kRefine, c.name) / peerSeconds,
                    c.targets >= 20 ? "at most 1.0" : "none", mean(kFit, c.name) / peerSeconds,
                    g_runs[kPeerDefault].contains(c.name) ? mean(kPeerDefault, c.name) * 1e6 : 0.0, ours,
                    result.chiSquare, relative <= 1e-9 ? "same end" : "DIFFERENT END",
                    account.refined
                        ? ""
                        : " (the estimate kept: its mean and maximum were not above the refined ones)");
    }
    benchmark::Shutdown();
    return 0;
}

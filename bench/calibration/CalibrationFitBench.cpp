// The calibration fit on the plate's four corners and on 8, 20, 50 and 200 targets drawn on the
// plate and in a 2000 x 1000 x 1000 mm box, angles from the sample pose with 0.002 degree noise.
// Timed: the whole CalculateRotationTranslation (angles stored in the calibration's records), the refinement
// alone from the estimate, and the peer, Eigen's Levenberg-Marquardt on the same residuals from the same
// estimate, with tolerances 0 (it then runs to the same machine-precision end as the refinement) and, for
// information, its defaults. The ratios to the peer come from rounds that time a batch of each kind in turn,
// each kind's fastest batch counting: the runs of one case see the same machine, and a busy moment costs only
// its round.
#include "projector/calibration/CCalibration.h"
#include "projector/calibration/pose/FitPose.h"
#include "projector/calibration/pose/Refine.h"
#include "projector/calibration/pose/tests/EigenRefinePeer.h"
#include "projector/calibration/pose/tests/SyntheticTargets.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <set>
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

// The kinds that ran, by case: ratios are printed for the cases whose fit, refinement and peer ran.
std::map<std::string, std::set<Kind>> g_ran;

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

// One run of kind on case c.
void runOnce(const Case& c, Kind kind, EigenRefinePeer& peer) {
    PoseFit fit = c.estimate;
    FitAccount account;
    switch (kind) {
    case kFit: {
        const PoseFit start = DefaultFit();
        c.calibration->SetPose(start.rotation, start.translation);
        c.calibration->SetResiduals(0.0, 0.0);
        benchmark::DoNotOptimize(c.calibration->CalculateRotationTranslation());
        break;
    }
    case kRefine:
        benchmark::DoNotOptimize(Refine(fit, c.points.data(), c.targets, account));
        break;
    case kPeer:
    case kPeerDefault:
        benchmark::DoNotOptimize(peer.Solve(fit, kind == kPeer));
        break;
    }
}

void run(benchmark::State& state, const Case& c, Kind kind) {
    EigenRefinePeer peer(c.points, kDegree, kDegree);
    for (auto _ : state) {
        runOnce(c, kind, peer);
    }
    g_ran[c.name].insert(kind);
}

// The fastest seconds per run of the fit, the refinement and the peer on case c, timed in interleaved
// rounds of batches of about a millisecond each.
std::map<Kind, double> fastestSeconds(const Case& c) {
    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 40;
    constexpr Kind kKinds[] = {kFit, kRefine, kPeer};
    EigenRefinePeer peer(c.points, kDegree, kDegree);
    const auto start = Clock::now();
    runOnce(c, kFit, peer);
    const double once = std::chrono::duration<double>(Clock::now() - start).count();
    const int batch = std::max(1, static_cast<int>(1e-3 / std::max(once, 1e-7)));
    std::map<Kind, double> fastest;
    for (int round = 0; round < kRounds; ++round) {
        for (const Kind kind : kKinds) {
            const auto batchStart = Clock::now();
            for (int i = 0; i < batch; ++i) {
                runOnce(c, kind, peer);
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - batchStart).count() / batch;
            fastest[kind] = round == 0 ? seconds : std::min(fastest[kind], seconds);
        }
    }
    return fastest;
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
        const std::set<Kind>& ran = g_ran[c.name];
        if (!ran.contains(kFit) || !ran.contains(kRefine) || !ran.contains(kPeer)) {
            continue;
        }
        PoseFit refined = c.estimate;
        FitAccount account;
        Refine(refined, c.points.data(), c.targets, account);
        EigenRefinePeer peer(c.points, kDegree, kDegree);
        const EigenRefinePeer::Result result = peer.Solve(c.estimate, true);
        const double ours = account.chiSquare;
        const double relative = std::fabs(ours - result.chiSquare) / result.chiSquare;
        std::map<Kind, double> seconds = fastestSeconds(c);
        std::printf("%-8s refine/peer %.3f, fit/peer %.3f; chi-square ours %.17g, peer %.17g: %s%s\n",
                    c.name.c_str(), seconds[kRefine] / seconds[kPeer], seconds[kFit] / seconds[kPeer], ours,
                    result.chiSquare, relative <= 1e-9 ? "same end" : "DIFFERENT END",
                    account.refined
                        ? ""
                        : " (the estimate kept: its mean and maximum were not above the refined ones)");
    }
    benchmark::Shutdown();
    return 0;
}

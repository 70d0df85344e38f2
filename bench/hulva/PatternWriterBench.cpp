// ProjectHostPattern writing one ply of 10^6 points (no filter, and each filter type) against a plain
// fprintf("GOTO  %f  %f  %f\n") loop of the same points into the same folder, in one run. The goal:
// at most 1.5 times the loop unfiltered, 2 times filtered; memory linear in the points. The
// simulated component answers ProjectFile at once (a scripted result), so only the writer counts.
#include "platform/com/ComRuntime.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/win32/DrivePath.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/hulva/HulvaApp.h"
#include "projector_apps/hulva/OVHulvaProjector.h"
#include "sim/laserguide/LaserGuideServer.h"
#include "sim/laserguide/LaserGuideSim.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace lg = tvx::sim::laserguide;

constexpr int kPoints = 1000000;

// A zigzag: every other turn is sharp, so each filter keeps a part of the points.
Vector pointAt(int i) {
    return Vector(i * 0.75, (i % 2) * 0.5, (i % 7) * 0.125);
}

struct Setup {
    Setup() {
        root = std::filesystem::temp_directory_path() / ("hulva-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "C" / "bench");
        ::setenv("TVX_DRIVE_ROOT", root.c_str(), 1);
        lg::LaserGuideSim::Instance().Reset();
        lg::LaserGuideSim::Instance().SetFault("ProjectFile", lg::Fault{0, S_OK, false});
        lg::RegisterInProcess();
        CoInitialize(nullptr);
        HulvaApp::CreateLaserGuide();
        app.m_pInstrument->PartName = "C:\\bench\\part.txt";
        app.m_pInstrument->NewPart = 1;
    }
    ~Setup() {
        g_pLaserGuide.Release();
        lg::RegisterInProcess(false);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    HulvaApp app;
};

Setup& setup() {
    static Setup s;
    return s;
}

void fillPacket(OVIPProjector& packet) {
    auto* ply = new ProjectorPoints();
    ply->name = "Bench";
    for (int i = 0; i < kPoints; ++i) {
        auto* point = new ProjectorPointAndNormal();
        point->position = pointAt(i);
        ply->points.Add(point);
    }
    packet.items.Add(ply);
}

void BM_PlainFprintf(benchmark::State& state) {
    const std::string path = (setup().root / "C" / "bench" / "plain.txt").string();
    std::vector<Vector> points;
    for (int i = 0; i < kPoints; ++i) {
        points.push_back(pointAt(i));
    }
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "w");
        for (const Vector& p : points) {
            std::fprintf(out, "GOTO  %f  %f  %f\n", p.x, p.y, p.z);
        }
        std::fclose(out);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_ProjectHostPattern(benchmark::State& state) {
    Setup& s = setup();
    s.app.m_pFilterSettings->m_filterType = static_cast<int>(state.range(0));
    s.app.m_pFilterSettings->m_minDistance = 0.8;
    s.app.m_pFilterSettings->m_numPoints = kPoints / 3;
    for (auto _ : state) {
        state.PauseTiming();
        auto packet = std::make_unique<OVIPProjector>();
        fillPacket(*packet);
        s.app.m_pInstrument->PartName = "C:\\bench\\part.txt";
        state.ResumeTiming();
        if (!s.app.ProjectHostPattern(*packet)) {
            state.SkipWithError("the pattern was not written");
        }
        state.PauseTiming();
        packet.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(BM_PlainFprintf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectHostPattern)
    ->Arg(FilterSettings::kNone)
    ->Arg(FilterSettings::kMinAngle)
    ->Arg(FilterSettings::kNumPoints)
    ->Arg(FilterSettings::kMinDistance)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

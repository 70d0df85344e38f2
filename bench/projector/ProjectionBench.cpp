// AddObject3D of 10^4, 10^5 and 10^6 line entities, with its complexity, against filling the same
// CObject3D with those lines in the same run (goal: a ratio of at most 2).
#include "geometry/model/CObject3D.h"
#include "projector/projection/CProjection.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace {

using Geometry::Model::CObject3D;
using Quorix::Device::Projector::CProjection;

constexpr double kZAxis[3] = {0, 0, 1};

// Mean seconds per run, by entity count.
struct Timings {
    // Holds the sum of the times added for a count; Mean divides it by the runs.
    std::map<long, double> seconds;
    std::map<long, int> runs;

    void Add(long n, double s) {
        seconds[n] += s;
        ++runs[n];
    }
    // at() throws for a count that was never added, so main looks the count up in the fill's runs
    // first.
    double Mean(long n) const { return seconds.at(n) / runs.at(n); }
};

// The library may call a benchmark several times to find its iteration count; those trial runs are
// averaged in as well.
Timings g_fill;
Timings g_convert;

// Line i runs from (i, 0, 0) to (i, 1, 0), so no two lines coincide. Both benchmarks fill their
// object here, which keeps the two sides of the ratio on the same lines.
void FillWithLines(CObject3D& object, long n) {
    for (long i = 0; i < n; ++i) {
        const double start[3] = {static_cast<double>(i), 0, 0};
        const double end[3] = {static_cast<double>(i), 1, 0};
        object.AddLine(u"0", nullptr, nullptr, start, end, kZAxis, 0, 0x0F00FF00);
    }
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FillObject(benchmark::State& state) {
    for (auto _ : state) {
        // A new object per iteration lets the fill start from empty. Its construction and
        // destruction count in the library's own time but not in g_fill, from which main takes the
        // ratio.
        CObject3D object(u"bench");
        const auto start = std::chrono::steady_clock::now();
        FillWithLines(object, state.range(0));
        g_fill.Add(state.range(0), SecondsSince(start));
        benchmark::DoNotOptimize(object.GetCount());
    }
    state.SetComplexityN(state.range(0));
}

void BM_AddObject3D(benchmark::State& state) {
    // Filled once, before the loop: the iterations convert the same object, each into a new
    // projection.
    CObject3D object(u"bench");
    FillWithLines(object, state.range(0));
    for (auto _ : state) {
        CProjection projection;
        const auto start = std::chrono::steady_clock::now();
        // A refusal ends the benchmark before its time is added, so g_convert holds complete
        // conversions.
        if (!projection.AddObject3D(&object, u"0", nullptr)) {
            state.SkipWithError("a line was refused");
            return;
        }
        g_convert.Add(state.range(0), SecondsSince(start));
        benchmark::DoNotOptimize(projection.GetCount());
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_FillObject)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);
BENCHMARK(BM_AddObject3D)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [n, total] : g_convert.seconds) {
        if (g_fill.runs.contains(n)) {
            std::printf(
                "projection of %ld lines %.4f s, filling the object %.4f s: ratio %.3f (goal at most 2)\n", n,
                g_convert.Mean(n), g_fill.Mean(n), g_convert.Mean(n) / g_fill.Mean(n));
        }
    }
    benchmark::Shutdown();
    return 0;
}

// The ply filters (one marking walk, one compaction pass) on seeded random plies, open and closed,
// of 10^3, 10^5 and 10^6 points, against two references in the same run: the walk that erases each
// point it removes (quadratic; up to 10^5 points) and Boost.Geometry's simplify with the distance as
// its tolerance. After the runs the ratios are printed: reference time / filter time.
#include "bench/common/RunTimesReporter.h"
#include "platform/rudave/PlyFilters.h"
#include "platform/rudave/testing/LiteralPlyWalks.h"
#include "platform/rudave/testing/RandomPly.h"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;
using BoostLine = bg::model::linestring<BoostPoint>;

// The Module and Literal runs of a filter take the same setting from here, so their ratio compares
// equal work.
constexpr double kAngleDeg = 12.0;
constexpr unsigned kWanted = 100;
constexpr double kDistance = 1.0;

// A ply is generated on the first request for its pair and kept until the program ends, so all
// walks get the same points and no run times the generation. The seed is the count, plus one when
// closed: 1000 points give seed 1000 open and 1001 closed. References returned earlier stay valid
// when other plies are added, as a std::map does not move its elements.
const std::vector<Vector>& Ply(std::size_t count, bool closed) {
    static std::map<std::pair<std::size_t, bool>, std::vector<Vector>> plies;
    auto& ply = plies[{count, closed}];
    if (ply.empty()) {
        ply = PlyFilters::testing::RandomPly(static_cast<std::uint32_t>(count) + (closed ? 1u : 0u), count,
                                             closed);
    }
    return ply;
}

// Times the filter alone on a fresh copy of the ply in each iteration.
void RunInPlace(benchmark::State& state, const std::function<void(std::vector<Vector>&)>& filter) {
    const std::vector<Vector>& ply = Ply(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    std::size_t kept = 0;
    for (auto _ : state) {
        // The filter shortens the vector it is given. Without a new copy the second iteration
        // would start from the points the first one kept. The copy is made before the clock is
        // read.
        std::vector<Vector> points = ply;
        const auto start = std::chrono::steady_clock::now();
        filter(points);
        const auto stop = std::chrono::steady_clock::now();
        kept = points.size();
        benchmark::DoNotOptimize(points.data());
        // Reported as the iteration's time because AllSizes and UpTo1e5 set UseManualTime; the
        // copy above stays out of it.
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    state.counters["kept"] = static_cast<double>(kept);
}

// simplify leaves its input alone and appends to a second line, so the Boost line is converted
// once and reused. Growing the output is part of the measured time, while the filters get a vector
// that is already filled.
void Simplify(benchmark::State& state) {
    const std::vector<Vector>& ply = Ply(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    BoostLine line;
    for (const Vector& p : ply) {
        line.push_back(BoostPoint(p.x, p.y));
    }
    std::size_t kept = 0;
    for (auto _ : state) {
        BoostLine out;
        const auto start = std::chrono::steady_clock::now();
        bg::simplify(line, out, kDistance);
        const auto stop = std::chrono::steady_clock::now();
        kept = out.size();
        benchmark::DoNotOptimize(out.data());
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    state.counters["kept"] = static_cast<double>(kept);
}

void ModuleAngle(benchmark::State& s) {
    RunInPlace(s, [](auto& p) { PlyFilters::MinAngle(p, kAngleDeg); });
}
void ModulePoints(benchmark::State& s) {
    RunInPlace(s, [](auto& p) { PlyFilters::NumPoints(p, kWanted); });
}
void ModuleDistance(benchmark::State& s) {
    RunInPlace(s, [](auto& p) { PlyFilters::MinDistance(p, kDistance); });
}
void LiteralAngle(benchmark::State& s) {
    RunInPlace(s, [](auto& p) { PlyFilters::literal::MinAngle(p, kAngleDeg); });
}
void LiteralPoints(benchmark::State& s) {
    RunInPlace(s, [](auto& p) { PlyFilters::literal::NumPoints(p, kWanted); });
}
void LiteralDistance(benchmark::State& s) {
    RunInPlace(s, [](auto& p) { PlyFilters::literal::MinDistance(p, kDistance); });
}

// Adds six argument pairs, the count as range(0) and the closed flag as range(1), the order in
// which RunInPlace and Simplify read them.
void AllSizes(benchmark::internal::Benchmark* b) {
    for (const long closed : {0L, 1L}) {
        for (const long count : {1000L, 100000L, 1000000L}) {
            b->Args({count, closed});
        }
    }
    // These names and the manual time end up in the run's name, as in
    // ModuleAngle/points:1000/closed:0/manual_time, which PrintRatios builds again; a change here
    // must be made there too.
    b->ArgNames({"points", "closed"})->UseManualTime()->Unit(benchmark::kMicrosecond);
}
// The erasing walk is quadratic, so going from 10^5 to 10^6 points would take about a hundred
// times as long.
void UpTo1e5(benchmark::internal::Benchmark* b) {
    for (const long closed : {0L, 1L}) {
        for (const long count : {1000L, 100000L}) {
            b->Args({count, closed});
        }
    }
    b->ArgNames({"points", "closed"})->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(ModuleAngle)->Apply(AllSizes);
BENCHMARK(ModulePoints)->Apply(AllSizes);
BENCHMARK(ModuleDistance)->Apply(AllSizes);
BENCHMARK(LiteralAngle)->Apply(UpTo1e5);
BENCHMARK(LiteralPoints)->Apply(UpTo1e5);
BENCHMARK(LiteralDistance)->Apply(UpTo1e5);
BENCHMARK(Simplify)->Apply(AllSizes);

// Shows the runs as the console does, then the ratios between the walks.
class RatioReporter : public tvx::bench::RunTimesReporter {
public:
    // Needs the times gathered during RunSpecifiedBenchmarks, so main calls it after that.
    void PrintRatios() const {
        const char* const filters[] = {"Angle", "Points", "Distance"};
        for (const char* closed : {"0", "1"}) {
            for (const char* points : {"1000", "100000", "1000000"}) {
                std::string args = "/points:";
                args += points;
                args += "/closed:";
                args += closed;
                args += "/manual_time";
                for (const char* filter : filters) {
                    const double module = Seconds("Module", filter, args);
                    const double literal = Seconds("Literal", filter, args);
                    // Simplify has no filter in its name, so the three filters of a size are
                    // compared with the same time.
                    const double simplify = Seconds("Simplify", "", args);
                    // Seconds gives 0 for a run left out, for example by --benchmark_filter;
                    // skipping it avoids a division by zero.
                    if (module <= 0) {
                        continue;
                    }
                    // The erasing walk runs up to 10^5 points only.
                    char literalRatio[32] = "-";
                    if (literal > 0) {
                        std::snprintf(literalRatio, sizeof literalRatio, "%.1f", literal / module);
                    }
                    std::printf(
                        "ratio %-8s points=%-7s closed=%s  literal/module %9s  simplify/module %7.1f\n",
                        filter, points, closed, literalRatio, simplify / module);
                }
            }
        }
    }

private:
    // The time per iteration of the run named kind + filter + args; 0 when there was none.
    double Seconds(const char* kind, const char* filter, const std::string& args) const {
        std::string name = kind;
        name += filter;
        name += args;
        return RealTime(name);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

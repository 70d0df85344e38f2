// The part file of 1,000,000 points: reading as ProjectFile does against a sscanf("%lf %lf %lf")
// loop over the same lines (goal: 3 times faster), and writing as ProjectRequest does against an
// fprintf("%f  %f  %f\r\n") loop (goal: 2 times faster), in the same run. The three ply filters on
// a host ply of up to 1,000,000 points, with their complexity (goal: linear).
#include "platform/brantel/Filters.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "projector_apps/jorrin/PartFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Jorrin::PartFile::Point;

constexpr long kPoints = 1'000'000;

// Sums the time of single rounds. Google Benchmark may call a benchmark function several times
// while it settles on a number of iterations, and all those calls add to the same total, so Mean
// covers the trial rounds as well. Without runs Mean is 0, so check runs before dividing by it.
struct Timing {
    double seconds = 0.0;
    int runs = 0;
    void Add(double s) {
        seconds += s;
        ++runs;
    }
    double Mean() const { return runs > 0 ? seconds / runs : 0.0; }
};

// Filled by the benchmark functions and read by main after the run. They are kept beside the
// library's own timing so that main can print one ratio per pair.
Timing g_read, g_sscanf, g_write, g_fprintf;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Computed from the index alone, so reading and writing work on the same points in each run. The
// third coordinate repeats every 977 points: index 978 gives 1.25 again, as index 1 does.
std::vector<Point> Points() {
    std::vector<Point> points;
    points.reserve(kPoints);
    for (long i = 0; i < kPoints; ++i) {
        points.push_back({i * 0.0254, 1000.0 - i * 0.5, (i % 977) * 1.25});
    }
    return points;
}

// Four header lines and then the points, each put there by AppendPoint, the function that
// BM_WritePartFile measures. Both reading benchmarks fetch the text before their loop, so building
// it is not timed.
const std::string& PartText() {
    static const std::string text = [] {
        std::string out = "KST Part File\r\nBench-ply 1\r\nColor Green\r\nIntensity Percent 100.000000\r\n";
        for (const Point& point : Points()) {
            Jorrin::PartFile::AppendPoint(out, point);
        }
        return out;
    }();
    return text;
}

// Does as little as it can per segment, so that the time is the reader's own. Summing x gives the
// parsed values a use, and BM_ReadSscanf sums the same coordinate.
class CountingSink final : public Jorrin::PartFile::Sink {
public:
    void Segment(const Point&, const Point& to, DWORD) override { sum += to.x; }
    void Intensity(double) override {}
    double sum = 0.0;
};

void BM_ReadPartFile(benchmark::State& state) {
    const std::string& text = PartText();
    for (auto _ : state) {
        CountingSink sink;
        const auto start = std::chrono::steady_clock::now();
        const Jorrin::PartFile::ReadSummary summary = Jorrin::PartFile::Read(text, sink);
        g_read.Add(SecondsSince(start));
        benchmark::DoNotOptimize(summary.segments);
        benchmark::DoNotOptimize(sink.sum);
    }
}

void BM_ReadSscanf(benchmark::State& state) {
    const std::string& text = PartText();
    for (auto _ : state) {
        double sum = 0.0;
        const auto start = std::chrono::steady_clock::now();
        // Line by line, as fgets hands them over (sscanf on the whole rest would measure strlen).
        char line[256];
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            // One past the newline, so the line keeps its line end as with fgets; a last line
            // without one ends with the text.
            end = end == std::string::npos ? text.size() : end + 1;
            // At most 255 characters are copied, which leaves room for the terminator. The rest of
            // a longer line would be skipped, as the next search starts at end.
            const std::size_t length = std::min(end - at, sizeof line - 1);
            std::memcpy(line, text.data() + at, length);
            line[length] = '\0';
            at = end;
            Point point;
            // None of the four header lines starts with a number, so they convert fewer than three
            // values and add nothing to the sum.
            if (std::sscanf(line, "%lf %lf %lf", &point.x, &point.y, &point.z) == 3) {
                sum += point.x;
            }
        }
        g_sscanf.Add(SecondsSince(start));
        benchmark::DoNotOptimize(sum);
    }
}

void BM_WritePartFile(benchmark::State& state) {
    const std::vector<Point> points = Points();
    for (auto _ : state) {
        std::FILE* file = std::tmpfile();
        const auto start = std::chrono::steady_clock::now();
        // Starts empty in each round, so the growth of the string is part of the time. The points
        // are gathered here and handed over in a single fwrite.
        std::string text;
        for (const Point& point : points) {
            Jorrin::PartFile::AppendPoint(text, point);
        }
        std::fwrite(text.data(), 1, text.size(), file);
        std::fflush(file);
        g_write.Add(SecondsSince(start));
        std::fclose(file);
    }
}

void BM_WriteFprintf(benchmark::State& state) {
    const std::vector<Point> points = Points();
    for (auto _ : state) {
        std::FILE* file = std::tmpfile();
        const auto start = std::chrono::steady_clock::now();
        for (const Point& point : points) {
            std::fprintf(file, "%f  %f  %f\r\n", point.x, point.y, point.z);
        }
        // Flushed before the clock stops, as in BM_WritePartFile; otherwise the bytes still in the
        // stdio buffer would be missing from the time. Creating and closing the file stay outside
        // this clock.
        std::fflush(file);
        g_fprintf.Add(SecondsSince(start));
        std::fclose(file);
    }
}

// A zigzag whose every other point is near its neighbour, so that each filter drops about half.
void FillPly(ProjectorPoints& ply, long n) {
    for (long i = 0; i < n; ++i) {
        auto* point = new ProjectorPointAndNormal;
        point->position = Vector(static_cast<double>(i), (i % 2) * 3.0, (i % 4) * 0.01);
        ply.points.Add(point);
    }
}

// The type is fixed at registration and the number of points comes from the range. Each round
// fills a new ply with the clock paused, so Apply starts from the full number of points every
// time.
void BM_Filter(benchmark::State& state, int type) {
    Filters filters;
    filters.SetFilterType(type);
    // Half the points: 5,000 for a ply of 10,000. It is set whatever the type.
    filters.SetNumPoints(state.range(0) / 2);
    for (auto _ : state) {
        state.PauseTiming();
        ProjectorPoints ply;
        FillPly(ply, state.range(0));
        state.ResumeTiming();
        benchmark::DoNotOptimize(filters.Apply(ply));
        state.PauseTiming();
        // Emptied while the clock is paused, because ply goes out of scope after ResumeTiming and
        // would otherwise bring this work into the measured time.
        ply.points.RemoveAll();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// Runs with 10,000, 100,000 and 1,000,000 points. From the sizes given to SetComplexityN the
// library fits the times to a line through zero and reports how far they stray from it.
BENCHMARK_CAPTURE(BM_Filter, min_angle, Filters::kMinAngle)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_Filter, num_points, Filters::kNumPoints)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_Filter, min_distance, Filters::kMinDistance)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
// Real time instead of CPU time, to match the steady_clock figures that main prints and to count
// any waiting on the file.
BENCHMARK(BM_ReadPartFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadSscanf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WritePartFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFprintf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // A benchmark filter on the command line can leave out one side, so a ratio is printed only if
    // both have run. It divides the loop's mean by ours: 0.30 s against 0.10 s prints 3.00, just
    // at the goal.
    if (g_read.runs > 0 && g_sscanf.runs > 0) {
        std::printf(
            "part file reading of %ld points %.4f s, sscanf loop %.4f s: %.2f times faster (goal 3)\n",
            kPoints, g_read.Mean(), g_sscanf.Mean(), g_sscanf.Mean() / g_read.Mean());
    }
    if (g_write.runs > 0 && g_fprintf.runs > 0) {
        std::printf(
            "part file writing of %ld points %.4f s, fprintf loop %.4f s: %.2f times faster (goal 2)\n",
            kPoints, g_write.Mean(), g_fprintf.Mean(), g_fprintf.Mean() / g_write.Mean());
    }
    benchmark::Shutdown();
    return 0;
}

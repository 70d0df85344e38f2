// Speed of the E57 reader against a plain sequential read of the same file.
//
// At start it writes two 5,000,000-point scans to /tmp with the test writer (cartesian x, y, z,
// cartesianInvalidState 0..2, intensity as a double, colorRed/Green/Blue 0..255): one with double
// coordinates, one with scaled-integer coordinates (21 bits: +-100 m at 0.1 mm). It then measures,
// in one run and on one core:
//   - PlainRead: read() of the whole file into a 1 MiB buffer, from the page cache;
//   - E57Read: opening the file and reading every record in chunks of 5,000, the way the converter
//     does (double buffers for values, int64 for the invalid state, conversion on, scaling on for
//     scaled integers), page checksums included.
// The counter x_plain_read is E57Read's time divided by PlainRead's (goal: at most 12); a summary
// line per file repeats it. The files are deleted at the end.
#include "bench/e57/E57BenchScan.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint64_t kPoints = 5'000'000;

std::map<std::string, double> g_plainSeconds; // per file, from PlainRead
std::map<std::string, double> g_e57Seconds;   // per file, from E57Read

void plainRead(benchmark::State& state, const std::string& path) {
    std::vector<char> buffer(1 << 20);
    uint64_t bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int fd = ::open(path.c_str(), O_RDONLY);
        bytes = 0;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
            bytes += static_cast<uint64_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_plainSeconds[path] = seconds / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}

void e57Read(benchmark::State& state, const std::string& path) {
    uint64_t points = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        points = tvx::bench::ReadBenchScan(path);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (points != kPoints) {
        state.SkipWithError("wrong point count");
        return;
    }
    const double perIteration = seconds / static_cast<double>(state.iterations());
    g_e57Seconds[path] = perIteration;
    state.SetItemsProcessed(static_cast<int64_t>(points * state.iterations()));
    state.counters["points_per_s"] = benchmark::Counter(static_cast<double>(points) / perIteration);
    if (const auto it = g_plainSeconds.find(path); it != g_plainSeconds.end()) {
        state.counters["x_plain_read"] = benchmark::Counter(perIteration / it->second);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string stem = "/tmp/tvx-e57-bench-" + std::to_string(::getpid());
    const std::string doubles = stem + "-double.e57";
    const std::string scaled = stem + "-scaled.e57";
    std::fprintf(stderr, "writing two %llu-point scans to %s-*.e57 ...\n",
                 static_cast<unsigned long long>(kPoints), stem.c_str());
    tvx::bench::WriteBenchScan(doubles, kPoints, false);
    tvx::bench::WriteBenchScan(scaled, kPoints, true);

    for (const auto& [label, path] : {std::pair{"double", doubles}, std::pair{"scaled", scaled}}) {
        benchmark::RegisterBenchmark((std::string("PlainRead/") + label).c_str(), plainRead, path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1.0);
        benchmark::RegisterBenchmark((std::string("E57Read/") + label).c_str(), e57Read, path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const auto& [label, path] : {std::pair{"double", doubles}, std::pair{"scaled", scaled}}) {
        if (g_plainSeconds.count(path) != 0 && g_e57Seconds.count(path) != 0) {
            const double e57 = g_e57Seconds[path];
            const double plain = g_plainSeconds[path];
            std::printf(
                "E57 read, %s coordinates: %.1f ms, %.1f million points/s, %.1f x the plain read of %.1f ms "
                "(goal: at most 12 x)\n",
                label, e57 * 1e3, static_cast<double>(kPoints) / e57 * 1e-6, e57 / plain, plain * 1e3);
        }
    }
    std::remove(doubles.c_str());
    std::remove(scaled.c_str());
    return 0;
}

// Speed of the E57 reader against a plain sequential read of the same file (issue 3).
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
#include "E57Format.h"
#include "E57TestWriter.h"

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
constexpr size_t kChunk = 5000;

std::map<std::string, double> g_plainSeconds; // per file, from PlainRead
std::map<std::string, double> g_e57Seconds;   // per file, from E57Read

// A cheap deterministic hash, so values look random without storing them.
uint64_t mix(uint64_t v) {
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    v *= 0xc4ceb9fe1a85ec53ULL;
    return v ^ (v >> 33);
}
double unit(uint64_t i, uint64_t salt) {
    return static_cast<double>(mix(i * 8 + salt) >> 11) * 0x1p-53;
}

void writeScan(const std::string& path, bool scaledCoordinates) {
    using namespace e57::testing;
    ScanSpec scan;
    scan.recordCount = kPoints;
    const char* axes[] = {"cartesianX", "cartesianY", "cartesianZ"};
    for (int a = 0; a < 3; ++a) {
        if (scaledCoordinates) {
            Field f = Field::scaledInteger(axes[a], -1'000'000, 1'000'000, 1e-4, 0);
            f.integerAt = [a](uint64_t i) {
                return static_cast<int64_t>(unit(i, a) * 2'000'000) - 1'000'000;
            };
            scan.fields.push_back(f);
        } else {
            Field f = Field::real(axes[a]);
            f.realAt = [a](uint64_t i) { return unit(i, a) * 200 - 100; };
            scan.fields.push_back(f);
        }
    }
    Field state = Field::integer("cartesianInvalidState", 0, 2);
    state.integerAt = [](uint64_t i) { return static_cast<int64_t>(mix(i * 8 + 3) % 3); };
    Field intensity = Field::real("intensity");
    intensity.realAt = [](uint64_t i) { return unit(i, 4); };
    scan.fields.push_back(state);
    scan.fields.push_back(intensity);
    const char* colours[] = {"colorRed", "colorGreen", "colorBlue"};
    for (int c = 0; c < 3; ++c) {
        Field f = Field::integer(colours[c], 0, 255);
        f.integerAt = [c](uint64_t i) { return static_cast<int64_t>(mix(i * 8 + 5 + c) & 0xFF); };
        scan.fields.push_back(f);
    }
    scan.intensityLimits = IntensityLimits{0, 1};
    scan.colorLimits = ColorLimits{};
    FileSpec spec;
    spec.scans = {scan};
    writeE57File(path, spec);
}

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
    std::vector<double> values(7 * kChunk);
    std::vector<int64_t> invalid(kChunk);
    uint64_t points = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        e57::ImageFile file(path, "r");
        const e57::StructureNode scan(e57::VectorNode(file.root().get("/data3D")).get(0));
        e57::CompressedVectorNode cv(scan.get("points"));
        const e57::StructureNode prototype(cv.prototype());
        std::vector<e57::SourceDestBuffer> buffers;
        const char* names[] = {"cartesianX", "cartesianY", "cartesianZ", "intensity",
                               "colorRed",   "colorGreen", "colorBlue"};
        for (int i = 0; i < 7; ++i) {
            const bool scaled = prototype.get(names[i]).type() == e57::E57_SCALED_INTEGER;
            buffers.emplace_back(file, names[i], values.data() + i * kChunk, kChunk, true, scaled,
                                 sizeof(double));
        }
        buffers.emplace_back(file, "cartesianInvalidState", invalid.data(), kChunk, true, false,
                             sizeof(int64_t));
        e57::CompressedVectorReader reader = cv.reader(buffers);
        points = 0;
        for (unsigned n; (n = reader.read()) != 0;) {
            points += n;
            benchmark::DoNotOptimize(values.data());
        }
        reader.close();
        file.close();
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
    writeScan(doubles, false);
    writeScan(scaled, true);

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

// Mirra's whole stand-alone conversion (open, read, parse on the worker threads, transform, write
// and flush the converted file) of a generated file of 5,000,000 seven-value point lines, against
// a loop that only reads the same lines with fgets and parses them with sscanf; the same reading
// with the lines converted on the reading thread alone is timed too. Before timing, the converted
// file is checked to be byte-identical to the one a reading through sscanf gives, and the peak
// growth of the resident memory of one conversion is measured in a child process.
#include "pointcloud/conversion/testing/FakeConversionDisplay.h"
#include "ptx/FastLineScanner.h"
#include "ptx/PtxReader.h"
#include "ptx/mirra/PtxConversion.h"
#include "ptx/testing/SscanfLineScanner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int64_t kColumns = 2500;
constexpr std::int64_t kRows = 2000; // 5,000,000 point lines

struct Timing {
    double seconds = 0;
    int runs = 0;
    double Mean() const { return runs == 0 ? 0 : seconds / runs; }
};

// The benchmark's files in /tmp, removed when the program ends.
struct Workspace {
    std::string ptx, converted, reference;
    std::int64_t ptxBytes = 0;
    Timing conversion, oneThread, sscanfLoop;

    Workspace() {
        const std::string base = "/tmp/tvx-ptx-bench-" + std::to_string(::getpid());
        ptx = base + ".ptx";
        converted = base + ".tvxE57";
        reference = base + "-sscanf.tvxE57";
    }
    ~Workspace() {
        for (const std::string* path : {&ptx, &converted, &reference}) {
            std::filesystem::remove(*path);
        }
    }
};

Workspace* g_workspace = nullptr;

// "-12.345678": a value in millionths, written with six decimals.
char* WriteMicros(char* out, std::int64_t micros) {
    if (micros < 0) {
        *out++ = '-';
        micros = -micros;
    }
    out += std::snprintf(out, 24, "%lld", static_cast<long long>(micros / 1000000));
    *out++ = '.';
    std::int64_t fraction = micros % 1000000;
    for (int i = 5; i >= 0; --i) {
        out[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return out + 6;
}

// One scan, scanner at (1, 2, 3) turned about z, points moved by the same pose; coordinates within
// ±50 m, intensity 0..1, colour 0..255 with one line in a hundred black (invalid).
void Generate(const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
    std::fprintf(
        out, "%lld\n%lld\n1 2 3\n0.6 0.8 0\n-0.8 0.6 0\n0 0 1\n0.6 0.8 0 0\n-0.8 0.6 0 0\n0 0 1 0\n1 2 3 1\n",
        static_cast<long long>(kColumns), static_cast<long long>(kRows));
    std::mt19937_64 random(20261217);
    std::vector<char> chunk;
    chunk.reserve(1 << 22);
    char line[128];
    for (std::int64_t i = 0; i < kColumns * kRows; ++i) {
        char* p = line;
        for (int k = 0; k < 3; ++k) {
            p = WriteMicros(p, static_cast<std::int64_t>(random() % 100'000'001) - 50'000'000);
            *p++ = ' ';
        }
        p = WriteMicros(p, static_cast<std::int64_t>(random() % 1'000'001));
        const bool black = random() % 100 == 0;
        for (int k = 0; k < 3; ++k) {
            p += std::snprintf(p, 8, " %d", black ? 0 : static_cast<int>(random() % 256));
        }
        *p++ = '\n';
        chunk.insert(chunk.end(), line, p);
        if (chunk.size() > (1 << 22) - 128) {
            std::fwrite(chunk.data(), 1, chunk.size(), out);
            chunk.clear();
        }
    }
    std::fwrite(chunk.data(), 1, chunk.size(), out);
    std::fclose(out);
}

// The program's conversion as stand-alone mode runs it, with the host's default options (square
// root on, intensity preferred). True when it reports success.
bool ConvertAsMirra(const std::string& ptx, const std::string& output) {
    tvxE57FileNames names;
    names.m_sourcePath = ptx.c_str();
    names.m_outputPath = output.c_str();
    tvx::test::FakeConversionDisplay display;
    tvx::PtxConversion conversion(display, names);
    conversion.ReadFile();
    return display.messages == std::vector<std::string>{"File has been successfully read"};
}

// The reading core with a chosen scanner and parallelism, for the reference and for comparison.
tvx::PtxStatus Convert(const std::string& ptx, const std::string& output, const tvx::PtxLineScanner& scanner,
                       const tvx::PtxParallelism& parallelism) {
    CFile source;
    if (!source.Open(ptx.c_str(), CFile::modeRead)) {
        throw std::runtime_error("cannot open " + ptx);
    }
    tvx::PtxLineReader lines(source);
    const tvxE57FileNames request;
    tvx::PtxReader reader(lines, tvx::PtxReadOptions::FromFileNames(request), nullptr, scanner, parallelism);
    tvx::ConvertedFileWriter writer;
    if (!writer.Create(output.c_str())) {
        throw std::runtime_error("cannot create " + output);
    }
    tvx::PtxReader::WriteSchema(writer);
    const tvx::PtxStatus status = reader.ReadScans(writer);
    writer.Close();
    return status;
}

bool SameBytes(const std::string& a, const std::string& b) {
    std::FILE* fa = std::fopen(a.c_str(), "rb");
    std::FILE* fb = std::fopen(b.c_str(), "rb");
    bool same = fa != nullptr && fb != nullptr;
    std::vector<char> ba(1 << 20), bb(1 << 20);
    while (same) {
        const std::size_t na = std::fread(ba.data(), 1, ba.size(), fa);
        const std::size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
        same = na == nb && std::equal(ba.begin(), ba.begin() + static_cast<std::ptrdiff_t>(na), bb.begin());
        if (na == 0) {
            break;
        }
    }
    for (std::FILE* f : {fa, fb}) {
        if (f != nullptr) {
            std::fclose(f);
        }
    }
    return same;
}

long PeakRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The peak resident memory one conversion adds, in kilobytes: measured in a child process, whose
// peak starts at what it shares with this one, so that nothing run before counts; -1 on failure.
long ConversionPeakRssGrowth(const Workspace& workspace) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const long before = PeakRssKilobytes();
        const long growth =
            ConvertAsMirra(workspace.ptx, workspace.converted) ? PeakRssKilobytes() - before : -1;
        const bool sent = ::write(pipe[1], &growth, sizeof growth) == sizeof growth;
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipe[1]);
    long growth = -1;
    if (child < 0 || ::read(pipe[0], &growth, sizeof growth) != sizeof growth) {
        growth = -1;
    }
    ::close(pipe[0]);
    int status = 0;
    if (child > 0) {
        ::waitpid(child, &status, 0);
    }
    return growth;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, Timing& timing, double seconds) {
    timing.seconds += seconds;
    ++timing.runs;
    state.SetBytesProcessed(state.bytes_processed() + g_workspace->ptxBytes);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(kColumns * kRows + 10) * timing.runs,
                                                   benchmark::Counter::kIsRate);
}

void BM_MirraConversion(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!ConvertAsMirra(g_workspace->ptx, g_workspace->converted)) {
            state.SkipWithError("conversion failed");
            return;
        }
        Report(state, g_workspace->conversion, Seconds(start));
    }
}

// The same reading and writing with the lines converted on the reading thread: what the workers
// gain.
void BM_ReadingThreadOnly(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (Convert(g_workspace->ptx, g_workspace->converted, tvx::FastLineScanner::Instance(), {0, 2048}) !=
            tvx::PtxStatus::kOk) {
            state.SkipWithError("conversion failed");
            return;
        }
        Report(state, g_workspace->oneThread, Seconds(start));
    }
}

void BM_FgetsSscanfLoop(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::FILE* in = std::fopen(g_workspace->ptx.c_str(), "r");
        char line[4096];
        double x, y, z, intensity;
        int red, green, blue;
        std::int64_t converted = 0;
        while (std::fgets(line, sizeof line, in) != nullptr) {
            converted +=
                std::sscanf(line, "%lf %lf %lf %lf %d %d %d", &x, &y, &z, &intensity, &red, &green, &blue);
        }
        std::fclose(in);
        benchmark::DoNotOptimize(converted);
        Report(state, g_workspace->sscanfLoop, Seconds(start));
    }
}

BENCHMARK(BM_MirraConversion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadingThreadOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FgetsSscanfLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Workspace workspace;
    g_workspace = &workspace;
    try {
        Generate(workspace.ptx);
        workspace.ptxBytes = static_cast<std::int64_t>(std::filesystem::file_size(workspace.ptx));
        std::printf("generated %s: %lld point lines, %.1f MB; %u worker threads\n", workspace.ptx.c_str(),
                    static_cast<long long>(kColumns * kRows), workspace.ptxBytes / 1e6,
                    tvx::PtxParallelism::DefaultWorkers());
        // Not timed: the program's converted file must be the one a reading through sscanf gives.
        const bool converted = ConvertAsMirra(workspace.ptx, workspace.converted);
        const tvx::PtxStatus reference =
            Convert(workspace.ptx, workspace.reference, tvx::SscanfLineScanner(), tvx::PtxParallelism{});
        const bool identical = converted && reference == tvx::PtxStatus::kOk &&
                               SameBytes(workspace.converted, workspace.reference);
        std::printf("converted file byte-identical to the sscanf reading: %s (%.1f MB)\n",
                    identical ? "yes" : "NO", std::filesystem::file_size(workspace.converted) / 1e6);
        std::filesystem::remove(workspace.reference);
        if (!identical) {
            return 1;
        }
        const long growth = ConversionPeakRssGrowth(workspace);
        if (growth < 0) {
            std::fprintf(stderr, "ptx_conversion_bench: the memory measurement failed\n");
            return 1;
        }
        std::printf("peak resident memory growth of one conversion: %.1f MB (goal at most 64 MB)\n",
                    growth / 1024.0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ptx_conversion_bench: %s\n", error.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    if (workspace.sscanfLoop.runs > 0) {
        const double loop = workspace.sscanfLoop.Mean();
        std::printf("fgets+sscanf loop %.3f s\n", loop);
        if (workspace.conversion.runs > 0) {
            std::printf("Mirra's whole conversion %.3f s: ratio %.3f (goal at most 0.200)\n",
                        workspace.conversion.Mean(), workspace.conversion.Mean() / loop);
        }
        if (workspace.oneThread.runs > 0) {
            std::printf("the same on the reading thread alone %.3f s: ratio %.3f\n",
                        workspace.oneThread.Mean(), workspace.oneThread.Mean() / loop);
        }
    }
    benchmark::Shutdown();
    return 0;
}

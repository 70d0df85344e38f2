// The whole PTX conversion (read, parse, transform, write the converted file) of a generated file
// of 10,000,000 seven-value point lines, against a loop that only reads the same lines with fgets
// and parses them with sscanf; the reading core alone (lines read and parsed) is timed too. Before timing,
// the converted file is checked to be byte-identical to the one a conversion through sscanf gives.
#include "ptx/FastLineScanner.h"
#include "ptx/PtxReader.h"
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
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int64_t kColumns = 5000;
constexpr std::int64_t kRows = 2000; // 10,000,000 point lines

struct Timing {
    double seconds = 0;
    int runs = 0;
    double Mean() const { return runs == 0 ? 0 : seconds / runs; }
};

// The benchmark's files in /tmp, removed when the program ends.
struct Workspace {
    std::string ptx, converted, reference;
    std::int64_t ptxBytes = 0;
    Timing conversion, linesParsed, sscanfLoop;

    // The process id in the names keeps two runs of the program at the same time from writing over
    // each other's files.
    Workspace() {
        const std::string base = "/tmp/tvx-ptx-bench-" + std::to_string(::getpid());
        ptx = base + ".ptx";
        converted = base + ".tvxE57";
        reference = base + "-sscanf.tvxE57";
    }
    // Runs on both the normal and the failing returns of main. The reference is usually gone by
    // then, which is no error: remove gives false for a path that does not exist.
    ~Workspace() {
        for (const std::string* path : {&ptx, &converted, &reference}) {
            std::filesystem::remove(*path);
        }
    }
};

// Points to main's own Workspace and does not own it. Benchmark functions receive just the state,
// so they reach the paths, the size and the timings through it; main sets it before they run.
Workspace* g_workspace = nullptr;

// "-12.345678": a value in millionths, written with six decimals.
char* WriteMicros(char* out, std::int64_t micros) {
    // The sign goes first because the whole part can be 0: -345678 has the whole part 0 and would
    // lose its minus. Past this point the divisions work on a number that is not negative.
    if (micros < 0) {
        *out++ = '-';
        micros = -micros;
    }
    out += std::snprintf(out, 24, "%lld", static_cast<long long>(micros / 1000000));
    *out++ = '.';
    std::int64_t fraction = micros % 1000000;
    // Filled from the right so that leading zeros stay: a fraction of 42 becomes 000042.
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
    // Ten header lines: columns, rows, the scanner's position, three axes and the four rows of the
    // matrix with the same pose. The turned axes have length 1, as 0.6 * 0.6 + 0.8 * 0.8 = 1.
    std::fprintf(
        out, "%lld\n%lld\n1 2 3\n0.6 0.8 0\n-0.8 0.6 0\n0 0 1\n0.6 0.8 0 0\n-0.8 0.6 0 0\n0 0 1 0\n1 2 3 1\n",
        static_cast<long long>(kColumns), static_cast<long long>(kRows));
    // A fixed seed writes the same file in every run of the program, so times can be compared
    // between runs.
    std::mt19937_64 random(20261217);
    std::vector<char> chunk;
    chunk.reserve(1 << 22);
    char line[128];
    for (std::int64_t i = 0; i < kColumns * kRows; ++i) {
        char* p = line;
        for (int k = 0; k < 3; ++k) {
            // Gives 0 to 100,000,000 less 50,000,000, thus -50.000000 to 50.000000. The cast makes
            // the subtraction a signed one.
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
        // Written out once fewer than 128 bytes are free, the size of the line buffer, so the next
        // line fits the reserved 4 MiB without a reallocation. The longest line takes 3 * 11 + 8 +
        // 3 * 4 + 1 = 54 bytes.
        if (chunk.size() > (1 << 22) - 128) {
            std::fwrite(chunk.data(), 1, chunk.size(), out);
            chunk.clear();
        }
    }
    std::fwrite(chunk.data(), 1, chunk.size(), out);
    std::fclose(out);
}

// The scanner is passed in so that the fast and the sscanf reading share reader, options and
// writer, and their outputs can differ by the line parsing alone. A file that cannot be opened or
// created throws; the outcome of the reading comes back as the status.
tvx::PtxStatus Convert(const std::string& ptx, const std::string& output,
                       const tvx::PtxLineScanner& scanner) {
    CFile source;
    if (!source.Open(ptx.c_str(), CFile::modeRead)) {
        throw std::runtime_error("cannot open " + ptx);
    }
    tvx::PtxLineReader lines(source);
    // The options of the host's default request: square root on, intensity preferred.
    const tvxE57FileNames request;
    tvx::PtxReader reader(lines, tvx::PtxReadOptions::FromFileNames(request), nullptr, scanner);
    tvx::ConvertedFileWriter writer;
    if (!writer.Create(output.c_str())) {
        throw std::runtime_error("cannot create " + output);
    }
    tvx::PtxReader::WriteSchema(writer);
    const tvx::PtxStatus status = reader.ReadScans(writer);
    writer.Close();
    return status;
}

// Compares in blocks of 1 MiB. A file that cannot be opened makes the result false and skips the
// loop. Lengths are compared before the bytes, so a file that is just the beginning of the other
// is found different.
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

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Called once per iteration, so it adds one file's bytes to what the state already holds.
void Report(benchmark::State& state, Timing& timing, double seconds) {
    timing.seconds += seconds;
    ++timing.runs;
    state.SetBytesProcessed(state.bytes_processed() + g_workspace->ptxBytes);
    // 10 is the number of header lines Generate writes above the points.
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(kColumns * kRows + 10) * timing.runs,
                                                   benchmark::Counter::kIsRate);
}

void BM_PtxConversion(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (Convert(g_workspace->ptx, g_workspace->converted, tvx::FastLineScanner::Instance()) !=
            tvx::PtxStatus::kOk) {
            state.SkipWithError("conversion failed");
            return;
        }
        Report(state, g_workspace->conversion, Seconds(start));
    }
}

// The reading core alone: every line read and converted by the fast scanner, nothing stored.
void BM_PtxLinesParsed(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CFile source;
        if (!source.Open(g_workspace->ptx.c_str(), CFile::modeRead)) {
            state.SkipWithError("cannot open the PTX file");
            return;
        }
        tvx::PtxLineReader lines(source);
        std::string_view line;
        tvx::PtxPointValues values;
        std::int64_t converted = 0;
        // The ten header lines go through ScanPoint too. The sum serves to keep the calls from
        // being optimised away.
        while (lines.ReadLine(line)) {
            converted += tvx::FastLineScanner::Instance().ScanPoint(line, values);
        }
        benchmark::DoNotOptimize(converted);
        Report(state, g_workspace->linesParsed, Seconds(start));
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
            // sscanf returns the number of fields it converted: 7 for a point line, 3 for the
            // position line "1 2 3". The sum is used just to keep the calls alive.
            converted +=
                std::sscanf(line, "%lf %lf %lf %lf %d %d %d", &x, &y, &z, &intensity, &red, &green, &blue);
        }
        std::fclose(in);
        benchmark::DoNotOptimize(converted);
        Report(state, g_workspace->sscanfLoop, Seconds(start));
    }
}

// Three fixed iterations without trial runs, as one pass already reads ten million lines.
BENCHMARK(BM_PtxConversion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PtxLinesParsed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FgetsSscanfLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Declared outside the try block, so the files last through the benchmarks.
    Workspace workspace;
    g_workspace = &workspace;
    try {
        Generate(workspace.ptx);
        workspace.ptxBytes = static_cast<std::int64_t>(std::filesystem::file_size(workspace.ptx));
        std::printf("generated %s: %lld point lines, %.1f MB\n", workspace.ptx.c_str(),
                    static_cast<long long>(kColumns * kRows), workspace.ptxBytes / 1e6);
        // Not timed: the converted file must be the one a reading through sscanf gives.
        const tvx::PtxStatus fast =
            Convert(workspace.ptx, workspace.converted, tvx::FastLineScanner::Instance());
        const tvx::PtxStatus reference =
            Convert(workspace.ptx, workspace.reference, tvx::SscanfLineScanner());
        // Two failed conversions could leave equal files, so both must also have ended with kOk.
        const bool identical = fast == tvx::PtxStatus::kOk && reference == tvx::PtxStatus::kOk &&
                               SameBytes(workspace.converted, workspace.reference);
        std::printf("converted file byte-identical to the sscanf reading: %s (%.1f MB)\n",
                    identical ? "yes" : "NO", std::filesystem::file_size(workspace.converted) / 1e6);
        std::filesystem::remove(workspace.reference);
        // Times of a conversion with a wrong result would mean nothing, so the program ends before
        // the benchmarks.
        if (!identical) {
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ptx_conversion_bench: %s\n", error.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    // The loop is the denominator of both ratios; without its run no ratio is printed.
    if (workspace.sscanfLoop.runs > 0) {
        const double loop = workspace.sscanfLoop.Mean();
        std::printf("fgets+sscanf loop %.3f s\n", loop);
        if (workspace.conversion.runs > 0) {
            std::printf("whole conversion %.3f s: ratio %.3f (goal at most 0.200)\n",
                        workspace.conversion.Mean(), workspace.conversion.Mean() / loop);
        }
        if (workspace.linesParsed.runs > 0) {
            std::printf("lines read and parsed only %.3f s: ratio %.3f\n", workspace.linesParsed.Mean(),
                        workspace.linesParsed.Mean() / loop);
        }
    }
    benchmark::Shutdown();
    return 0;
}

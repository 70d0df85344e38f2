// Speed and memory of the E57 conversion (Brivo) on a generated 5,000,000-point scan with the
// fields of the E57 reader's benchmark, measured in one run:
//   - PlainCopy: read() and write() of the whole file to another file, then fdatasync, from the
//     page cache;
//   - E57Read: the reader alone, every record in chunks of 5,000;
//   - Conversion: the whole conversion to a converted file, record flushes to the disk included.
// Summary lines give points per second and the ratios Conversion / PlainCopy (goal: at most 1.25)
// and Conversion / E57Read, and how far the peak resident memory of the brivo program converting
// 5,000,000 and 25,000,000 points in stand-alone mode rises above its peak for a 1,000-point scan
// (goal: at most 64 MiB). The files are deleted at the end.
#include "bench/e57/E57BenchScan.h"
#include "pointcloud/brivo/E57Conversion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr std::uint64_t kPoints = 5'000'000;
constexpr std::uint64_t kSmallPoints = 1'000;
constexpr std::uint64_t kLargePoints = 25'000'000;

double g_copySeconds = 0;
double g_readSeconds = 0;
double g_conversionSeconds = 0;

// The conversion's view with nobody watching.
class NullDisplay : public tvx::ConversionDisplay {
    void ShowText(int, const CString&) override {}
    void SetProgressRange(int, int) override {}
    void SetProgress(int) override {}
    void PumpMessages() override {}
    void ShowMessage(const CString& text) override { std::fprintf(stderr, "%s\n", text.GetString()); }
    bool IsEnding() const override { return false; }
    bool AnswerHost(const tvxE57FileNames&) override { return true; }
};

template <class Work> double Timed(benchmark::State& state, Work work) {
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(static_cast<int64_t>(kPoints * state.iterations()));
    return seconds / static_cast<double>(state.iterations());
}

void PlainCopy(benchmark::State& state, const std::string& from, const std::string& to) {
    std::vector<char> buffer(1 << 20);
    g_copySeconds = Timed(state, [&] {
        const int in = ::open(from.c_str(), O_RDONLY);
        const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;) {
            if (::write(out, buffer.data(), static_cast<size_t>(n)) != n) {
                state.SkipWithError("copy failed");
            }
        }
        ::fdatasync(out);
        ::close(in);
        ::close(out);
    });
}

void E57Read(benchmark::State& state, const std::string& path) {
    g_readSeconds = Timed(state, [&] {
        if (tvx::bench::ReadBenchScan(path) != kPoints) {
            state.SkipWithError("wrong point count");
        }
    });
}

void Conversion(benchmark::State& state, const std::string& path, const std::string& output) {
    tvxE57FileNames names;
    names.m_sourcePath = path;
    names.m_outputPath = output;
    names.m_options[tvxE57FileNames::kQuiet - 1] = 1;
    NullDisplay display;
    g_conversionSeconds = Timed(state, [&] {
        tvx::E57Conversion conversion(display, names);
        conversion.ReadFile();
        benchmark::DoNotOptimize(conversion.Counters().valid);
    });
}

// Peak resident memory (KiB) of the brivo program converting the file in stand-alone mode.
long ProgramPeakKiB(const std::string& path, const std::string& drives) {
    std::filesystem::create_directories(drives + "/C/QZTemp");
    const std::string source = "-" + path;
    const std::string root = "TVX_DRIVE_ROOT=" + drives;
    std::vector<char*> environment;
    // The drive root given here replaces one the caller has (a child reads the first of two).
    for (char** e = environ; *e != nullptr; ++e) {
        if (!std::string_view(*e).starts_with("TVX_DRIVE_ROOT=")) {
            environment.push_back(*e);
        }
    }
    environment.push_back(const_cast<char*>(root.c_str()));
    environment.push_back(nullptr);
    char* argv[] = {const_cast<char*>(BRIVO_PROGRAM), const_cast<char*>(source.c_str()),
                    const_cast<char*>("-127.0.0.1"), const_cast<char*>("-0"), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, BRIVO_PROGRAM, nullptr, nullptr, argv, environment.data()) != 0) {
        return -1;
    }
    // The high-water mark of the program's own memory, read while it runs (the rusage of a
    // spawned child also counts the parent's pages it shared before exec).
    long peak = 0;
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    for (int state = 0; ::waitpid(pid, &state, WNOHANG) == 0;) {
        std::ifstream in(status);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("VmHWM:", 0) == 0) {
                peak = std::max(peak, std::stol(line.substr(6)));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return peak;
}

} // namespace

int main(int argc, char** argv) {
    const std::string stem = "/tmp/tvx-brivo-bench-" + std::to_string(::getpid());
    const std::string source = stem + ".e57";
    std::fprintf(stderr, "writing a %llu-point scan to %s ...\n", static_cast<unsigned long long>(kPoints),
                 source.c_str());
    tvx::bench::WriteBenchScan(source, kPoints, false);

    benchmark::RegisterBenchmark("PlainCopy", PlainCopy, source, stem + "-copy.e57")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("E57Read", E57Read, source)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("Conversion", Conversion, source, stem + ".tvxE57")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("E57 conversion of %llu points: %.3f s, %.1f million points/s\n",
                static_cast<unsigned long long>(kPoints), g_conversionSeconds,
                static_cast<double>(kPoints) / g_conversionSeconds * 1e-6);
    std::printf("  %.2f x a plain copy of the input with fdatasync (%.3f s; goal: at most 1.25 x)\n",
                g_conversionSeconds / g_copySeconds, g_copySeconds);
    std::printf("  %.2f x the reader alone (%.3f s)\n", g_conversionSeconds / g_readSeconds, g_readSeconds);

    const std::string drives = stem + "-drives";
    const std::string small = stem + "-small.e57";
    const std::string large = stem + "-large.e57";
    tvx::bench::WriteBenchScan(small, kSmallPoints, false);
    const long baseKiB = ProgramPeakKiB(small, drives);
    const long peakKiB = ProgramPeakKiB(source, drives);
    tvx::bench::WriteBenchScan(large, kLargePoints, false);
    const long largePeakKiB = ProgramPeakKiB(large, drives);
    std::printf("  peak resident memory of brivo: %.1f MiB for %llu points; above that, %.1f MiB for %llu "
                "points and %.1f MiB for %llu points (goal: at most 64 MiB)\n",
                static_cast<double>(baseKiB) / 1024, static_cast<unsigned long long>(kSmallPoints),
                static_cast<double>(peakKiB - baseKiB) / 1024, static_cast<unsigned long long>(kPoints),
                static_cast<double>(largePeakKiB - baseKiB) / 1024,
                static_cast<unsigned long long>(kLargePoints));

    for (const std::string& file : {source, small, large, stem + "-copy.e57", stem + ".tvxE57"}) {
        std::remove(file.c_str());
    }
    std::filesystem::remove_all(drives);
    return 0;
}

// Preparing a trajectory for sending against the least any sender must do, in one run:
// - CloneEncode: clone, Encode(50) and release of a newer trajectory of about 10,000 points (lines
//   with dark moves); floor CopyAndSum: a new 60,009-byte buffer, memcpy and the byte sum from
//   offset 3 (the one copy and the pass a checksum needs). Goal: at most 6 times the floor.
// - The simplification's worst cases, 2,500 groups of 4 equal lit points 20 words apart on a line
//   and 10,000 equal lit points, against the literal steps (LiteralSimplify). Goal: each within 2
//   times CloneEncode.
#include "projector/projection/CProjection.h"
#include "projector/trajectory/CTrajectory.h"
#include "projector/trajectory/DeviceDegrees.h"
#include "projector/trajectory/Simplify.h"
#include "projector/trajectory/testing/LinearTransform.h"
#include "projector/trajectory/testing/LiteralSimplify.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Quorix::Device::Projector::CProjection;
using Quorix::Device::Projector::CTrajectory;
using Quorix::Device::Projector::ITrajectory;
namespace PointRecord = Quorix::Device::Projector::PointRecord;

constexpr unsigned kGreen = 0x0F00FF00;
constexpr std::size_t kFrameBytes = CTrajectory::kHeaderSize + CTrajectory::kCapacity * PointRecord::kSize;

// Lets unique_ptr hand a trajectory back through its own Release instead of delete.
struct Release {
    void operator()(ITrajectory* trajectory) const { trajectory->Release(); }
};
using TrajectoryPtr = std::unique_ptr<CTrajectory, Release>;

std::map<std::string, double> g_seconds;
std::map<std::string, int> g_runs;

void Add(const std::string& name, double seconds) {
    g_seconds[name] += seconds;
    ++g_runs[name];
}

// 0 stands for a name that never ran; main tests for it before it divides. Checking first also
// keeps operator[] from adding an empty entry.
double Mean(const std::string& name) {
    return g_runs.contains(name) ? g_seconds[name] / g_runs[name] : 0.0;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 1,600 lines of 500 words, each 4 lit points, with a dark move of 2 points between them.
const CTrajectory& Typical() {
    // Built on the first call and shared by BM_CopyAndSum and BM_CloneEncode, which read it and
    // leave it unchanged. Both fetch it before their loop, so the building is not timed.
    static const TrajectoryPtr trajectory = [] {
        CProjection projection;
        for (int i = 0; i < 1600; ++i) {
            const double x = (i % 40) * 700.0 - 14000.0;
            const double y = (i / 40) * 600.0 - 12000.0;
            projection.AddLine(x, y, 0, x + 500, y, 0, kGreen);
        }
        TrajectoryPtr built(CTrajectory::Create(false, 1));
        built->Build(&projection, Quorix::Device::Projector::Testing::LinearTransform(), nullptr);
        return built;
    }();
    return *trajectory;
}

// Writes the copies of a group as identical records, one group after the other, so equal points
// are neighbours: Records(2500, 4, 20) starts with four records at 0, then four at 20.
std::vector<BYTE> Records(int groups, int copies, int spacing) {
    std::vector<BYTE> records;
    for (int g = 0; g < groups; ++g) {
        for (int c = 0; c < copies; ++c) {
            BYTE record[PointRecord::kSize];
            PointRecord::Write(record, static_cast<SHORT>(g * spacing), 0x1F, 0, 0);
            records.insert(records.end(), record, record + PointRecord::kSize);
        }
    }
    return records;
}

// 2500 * 4 records, as many as Equal has, so the two worst cases have the same length.
const std::vector<BYTE>& Groups() {
    static const std::vector<BYTE> records = Records(2500, 4, 20);
    return records;
}

const std::vector<BYTE>& Equal() {
    static const std::vector<BYTE> records = Records(1, 10000, 0);
    return records;
}

void BM_CopyAndSum(benchmark::State& state) {
    const std::span<const BYTE> frame = Typical().Frame();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // new BYTE[] leaves the bytes unset, where std::make_unique would zero them first and add
        // a pass to the floor.
        const std::unique_ptr<BYTE[]> copy(new BYTE[kFrameBytes]);
        std::memcpy(copy.get(), frame.data(), kFrameBytes);
        BYTE sum = 0;
        // The byte sum wraps at 256: 200 + 100 becomes 44.
        for (std::size_t i = 3; i < frame.size(); ++i) {
            sum = static_cast<BYTE>(sum + copy[i]);
        }
        benchmark::DoNotOptimize(sum);
        Add("CopyAndSum", SecondsSince(start));
    }
}

void BM_CloneEncode(benchmark::State& state) {
    const CTrajectory& trajectory = Typical();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Encode works on the clone, so the shared trajectory stays as built for the next
        // iteration.
        TrajectoryPtr copy(static_cast<CTrajectory*>(trajectory.CloneForProjection()));
        copy->Encode(50);
        benchmark::DoNotOptimize(copy->Frame()[7]);
        // Released before the clock is read, as giving the clone back is part of the cost to
        // measure.
        copy.reset();
        Add("CloneEncode", SecondsSince(start));
    }
    state.counters["points"] = trajectory.GetCount();
}

using Simplification = WORD (*)(BYTE*, WORD);

// The input comes as a function, so its records are built when the benchmark runs and not when it
// is registered. The name is the key under which main finds the mean.
void BM_Simplify(benchmark::State& state, const std::string& name, const std::vector<BYTE>& (*input)(),
                 Simplification simplify) {
    std::vector<BYTE> records;
    for (auto _ : state) {
        // The simplification gets the records as writable bytes, so each iteration starts again
        // from the full input; the copy is outside the time passed to Add.
        records = input();
        const auto start = std::chrono::steady_clock::now();
        // The 10,000 records of either input fit the 16-bit WORD count.
        const WORD kept = simplify(records.data(), static_cast<WORD>(records.size() / PointRecord::kSize));
        Add(name, SecondsSince(start));
        state.counters["kept"] = kept;
    }
}

BENCHMARK(BM_CopyAndSum)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CloneEncode)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Simplify, Groups, "Groups", Groups, Quorix::Device::Projector::SimplifyRecords)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Simplify, Equal, "Equal", Equal, Quorix::Device::Projector::SimplifyRecords)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Simplify, LiteralGroups, "LiteralGroups", Groups,
                  Quorix::Device::Projector::Testing::LiteralSimplify)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Simplify, LiteralEqual, "LiteralEqual", Equal,
                  Quorix::Device::Projector::Testing::LiteralSimplify)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double cloneEncode = Mean("CloneEncode");
    if (cloneEncode > 0 && Mean("CopyAndSum") > 0) {
        std::printf("clone and encode %.1f us, copy and sum %.1f us: ratio %.2f (goal at most 6)\n",
                    cloneEncode * 1e6, Mean("CopyAndSum") * 1e6, cloneEncode / Mean("CopyAndSum"));
    }
    for (const char* worst : {"Groups", "Equal"}) {
        if (cloneEncode > 0 && Mean(worst) > 0) {
            // The literal runs add their times as LiteralGroups and LiteralEqual; with another
            // prefix their part of the line would not be printed.
            const std::string literal = std::string("Literal") + worst;
            std::printf("simplification of %s %.1f us: %.2f times clone and encode (goal at most 2)", worst,
                        Mean(worst) * 1e6, Mean(worst) / cloneEncode);
            if (Mean(literal) > 0) {
                std::printf(", literal steps %.1f us (%.0f times slower)", Mean(literal) * 1e6,
                            Mean(literal) / Mean(worst));
            }
            std::printf("\n");
        }
    }
    benchmark::Shutdown();
    return 0;
}

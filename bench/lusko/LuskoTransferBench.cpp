// A scan transfer of the scanner bridge (CheckForScannerDataAndSend: the vertices divided by 25.4,
// the cloud block filled and sent every 10,000 points as frames into a null socket) against cereal's
// binary archive writing the same inch points in blocks of 10,000 (each into bytes that are then
// dropped), for 1M and 5M grid vertices. Goal: faster than cereal, and the transfer's peak heap
// (every allocation counted) the same from 10k to 5M vertices.
#include "bench/hostlink/CerealCloud.h"
#include "platform/mfc/CWinApp.h"
#include "platform/vxelements/ApiManager.h"
#include "scanner/bridge/VXelementsEventsForm.h"
#include "scanner/instrument/ILuskoApp.h"
#include "scanner/instrument/LuskoUnits.h"
#include "scanner/instrument/OVLusko.h"
#include "sim/vxscanner/VXScanner.h"

#include <benchmark/benchmark.h>
#include <cereal/archives/binary.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::atomic<std::int64_t> g_liveHeapBytes{0};
std::atomic<std::int64_t> g_peakHeapBytes{0};

using tvx::bench::PlainCloud;
using tvx::bench::PlainPoint;

class BenchApp : public CWinApp, public ILuskoApp {
public:
    OVLusko* GetInstrument() override { return &instrument; }
    bool ConnectToHdw() override { return true; }
    OVLusko instrument; // never connected: each block is encoded into a frame, then dropped
};

std::map<std::size_t, double> g_seconds, g_cerealSeconds;

// One transfer of the model's vertices; its seconds, and its peak heap above what lived before it.
double Transfer(std::size_t vertices, std::int64_t* peakBytes = nullptr) {
    tvx::sim::VXScanner scanner({tvx::sim::DispatchMode::inlineCall});
    const VXelementsApi::ScopedApiBackend backend(scanner);
    BenchApp app;
    app.instrument.m_exportSTL = false;
    scanner.SetModel(tvx::sim::GridModel(vertices));
    VXelementsEventsForm form;
    const std::int64_t before = g_liveHeapBytes.load();
    g_peakHeapBytes = before;
    const auto start = std::chrono::steady_clock::now();
    form.CheckForScannerDataAndSend();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (peakBytes != nullptr) {
        *peakBytes = g_peakHeapBytes.load() - before;
    }
    return seconds;
}

// The same inch points in blocks of 10,000, each block archived into bytes of its own and dropped,
// as the transfer's frames are.
double CerealTransfer(std::size_t vertices) {
    const auto model = tvx::sim::GridModel(vertices);
    const VXelementsApi::FloatArray& vertex = *model->GetVertex();
    const auto start = std::chrono::steady_clock::now();
    PlainCloud block{"", "MetraCloud", {}};
    const auto send = [&block] {
        std::ostringstream out;
        {
            cereal::BinaryOutputArchive ar(out);
            ar(block);
        }
        benchmark::DoNotOptimize(out.str());
        block.points.clear();
    };
    for (std::size_t row = 0; row < vertex.Rows(); ++row) {
        block.points.push_back({tvx::lusko::VertexToInches(vertex.At(row, 0)),
                                tvx::lusko::VertexToInches(vertex.At(row, 1)),
                                tvx::lusko::VertexToInches(vertex.At(row, 2)), 0});
        if (block.points.size() >= 10000) {
            send();
        }
    }
    send();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Run(benchmark::State& state, bool cereal) {
    const auto vertices = static_cast<std::size_t>(state.range(0));
    double total = 0;
    for (auto _ : state) {
        const double seconds = cereal ? CerealTransfer(vertices) : Transfer(vertices);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    (cereal ? g_cerealSeconds : g_seconds)[vertices] = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(vertices * state.iterations()));
}

} // namespace

// Every allocation of the program counted by its usable size, with the peak of what lives.
void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    const std::int64_t live = g_liveHeapBytes += static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t peak = g_peakHeapBytes.load();
    while (live > peak && !g_peakHeapBytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void operator delete(void* p) noexcept {
    if (p != nullptr) {
        g_liveHeapBytes -= static_cast<std::int64_t>(malloc_usable_size(p));
        std::free(p);
    }
}

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

int main(int argc, char** argv) {
    for (const std::int64_t vertices : {1000000, 5000000}) {
        benchmark::RegisterBenchmark("LuskoTransfer", [](benchmark::State& s) { Run(s, false); })
            ->Arg(vertices)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark("CerealTransfer", [](benchmark::State& s) { Run(s, true); })
            ->Arg(vertices)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const auto& [vertices, seconds] : g_seconds) {
        const auto peer = g_cerealSeconds.find(vertices);
        if (peer != g_cerealSeconds.end()) {
            std::printf(
                "transfer of %zu vertices: %.3f s, %.2f x cereal's binary archive (%.3f s; goal: below 1)\n",
                vertices, seconds, seconds / peer->second, peer->second);
        }
    }
    std::printf("peak heap of a transfer above what lived before it (goal: the same for every size):");
    for (const std::size_t vertices : {10000, 1000000, 5000000}) {
        std::int64_t peak = 0;
        Transfer(vertices, &peak);
        std::printf(" %zu vertices %.1f KiB;", vertices, static_cast<double>(peak) / 1024);
    }
    std::printf("\n");
    return 0;
}

// Store and restore of a generated project of 50 cameras x 20 stations x 500 image points and 100,000
// object points: Kelvo into and out of VUrav's tree against cereal's binary archive (the flat floor)
// and its JSON archive (a keyed, nested peer) on the same records. Bytes per second count the tree's
// payload (8 per double, 4 per int, each string's bytes) for every run; Kelvo's run also reports the
// heap bytes its tree holds per payload byte.
#include "bench/kelvo/CerealRecords.h"
#include "tools/kelvo-dump/ProjectGenerator.h"
#include "tools/kelvo-dump/TreeSummary.h"

#include <benchmark/benchmark.h>
#include <cereal/archives/binary.hpp>
#include <cereal/archives/json.hpp>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <sstream>

namespace {

std::atomic<std::int64_t> g_liveHeapBytes{0};

const GPhotogrammetryProject& Project() {
    static const GPhotogrammetryProject project = KelvoDump::GenerateProject({50, 20, 500, 100'000, 0, 0}, 1);
    return project;
}

std::uint64_t PayloadBytes() {
    static const std::uint64_t bytes = [] {
        ZArchive tree;
        Project().serializeStore(tree);
        return KelvoDump::CountTree(tree).payloadBytes;
    }();
    return bytes;
}

void Report(benchmark::State& state, std::size_t objectPoints) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PayloadBytes()));
    if (objectPoints != Project().objectPoints.size()) {
        state.SkipWithError("the project did not come back whole");
    }
}

void KelvoStoreRestore(benchmark::State& state) {
    std::size_t objectPoints = 0;
    double treeBytes = 0;
    for (auto _ : state) {
        const std::int64_t before = g_liveHeapBytes.load();
        auto tree = std::make_unique<ZArchive>();
        Project().serializeStore(*tree);
        treeBytes = static_cast<double>(g_liveHeapBytes.load() - before);
        GPhotogrammetryProject back;
        back.serializeRestore(*tree);
        objectPoints = back.objectPoints.size();
    }
    state.counters["treeBytesPerPayloadByte"] = treeBytes / static_cast<double>(PayloadBytes());
    Report(state, objectPoints);
}
BENCHMARK(KelvoStoreRestore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

template <class Output, class Input> void CerealStoreRestore(benchmark::State& state) {
    std::size_t objectPoints = 0;
    for (auto _ : state) {
        std::stringstream stream;
        {
            Output out(stream);
            out(cereal::make_nvp("project", const_cast<GPhotogrammetryProject&>(Project())));
        }
        GPhotogrammetryProject back;
        {
            Input in(stream);
            in(cereal::make_nvp("project", back));
        }
        objectPoints = back.objectPoints.size();
    }
    Report(state, objectPoints);
}
BENCHMARK(CerealStoreRestore<cereal::BinaryOutputArchive, cereal::BinaryInputArchive>)
    ->Name("CerealBinary")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(CerealStoreRestore<cereal::JSONOutputArchive, cereal::JSONInputArchive>)
    ->Name("CerealJson")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

// Every allocation of the program counted by its usable size, so that a tree's heap can be measured.
void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    g_liveHeapBytes += static_cast<std::int64_t>(malloc_usable_size(p));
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

BENCHMARK_MAIN();

// Throughput of reading a 100 MB DXF file of 1,000,000 LINE and ARC entities: LoadFile of the
// projector library's 3D object (file, reader and entity storage) against dxflib and dime on the
// same file; ReaderOnly times the reader on the file in memory without storing entities. Bytes per
// second are the file's size over the time of one complete read.
#include "bench/cad/CountingObject.h"
#include "bench/cad/DxfBenchFile.h"
#include "bench/cad/Peers.h"
#include "geometry/cad/CadFormatSet.h"
#include "geometry/model/CObject3D.h"
#include "geometry/model/MemoryModelReader.h"
#include "platform/win32/TextConversion.h"

#include <benchmark/benchmark.h>

namespace {

using CadBench::DxfBenchFile;

void report(benchmark::State& state, std::size_t entities) {
    const CadBench::BenchFile& file = DxfBenchFile();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
    state.counters["entities"] = static_cast<double>(entities);
    if (entities != file.entities) {
        state.SkipWithError("not every entity was read");
    }
}

void LoadFile(benchmark::State& state) {
    const std::u16string path = tvx::Utf8ToUtf16(DxfBenchFile().path);
    std::size_t entities = 0;
    for (auto _ : state) {
        Geometry::Model::CObject3D object(u"bench", Geometry::Cad::DefaultCadFormats());
        object.LoadFile(path.c_str());
        entities = object.GetCount();
        state.PauseTiming(); // freeing a million entities is not reading
        object.Clear();
        state.ResumeTiming();
    }
    report(state, entities);
}
BENCHMARK(LoadFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The reader alone: the file read into memory first, its entities counted, not stored.
void ReaderOnly(benchmark::State& state) {
    std::string bytes;
    if (!Geometry::Model::ReadWholeFile(tvx::Utf8ToUtf16(DxfBenchFile().path).c_str(), bytes)) {
        state.SkipWithError("the file cannot be read");
        return;
    }
    std::size_t entities = 0;
    for (auto _ : state) {
        CadBench::CountingObject object;
        Geometry::Cad::CadReaders()[0].reader->ReadBytes(bytes, object);
        entities = object.GetCount();
    }
    report(state, entities);
}
BENCHMARK(ReaderOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

#ifdef TVX_BENCH_DXFLIB
void Dxflib(benchmark::State& state) {
    std::size_t entities = 0;
    for (auto _ : state) {
        entities = CadBench::ReadWithDxflib(DxfBenchFile().path);
    }
    report(state, entities);
}
BENCHMARK(Dxflib)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
#endif

#ifdef TVX_BENCH_DIME
void Dime(benchmark::State& state) {
    std::size_t records = 0;
    for (auto _ : state) {
        records = CadBench::ReadWithDime(DxfBenchFile().path);
    }
    // dime counts records of every kind; its count is shown, not checked.
    const CadBench::BenchFile& file = DxfBenchFile();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(Dime)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();

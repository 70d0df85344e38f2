/*
 * Generates a synthetic E57 scan through the test writer and reads such a file back through the
 * E57 reader in fixed-size chunks. Each value is a pure function of the record index and a
 * per-field salt, so the writer is given generators instead of stored points, and a rerun yields
 * the same data. The reader asks by name for the eight fields the writer lays down, so a field
 * renamed or dropped on one side must change on the other.
 */
#include "bench/e57/E57BenchScan.h"

#include "platform/e57/E57Format.h"
#include "platform/e57/testing/E57TestWriter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace tvx::bench {
namespace {

constexpr std::size_t kChunk = 5000;

// A cheap deterministic hash, so values look random without storing them.
uint64_t mix(uint64_t v) {
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    v *= 0xc4ceb9fe1a85ec53ULL;
    return v ^ (v >> 33);
}
// Keeps the top 53 bits of the hash, as many as a double's significand holds, and scales them by
// 2^-53, so the result lies in [0, 1). The fields use salts 0 to 7, which keeps i * 8 + salt
// distinct per record and field; a ninth salt would repeat the next record's first.
double unit(uint64_t i, uint64_t salt) {
    return static_cast<double>(mix(i * 8 + salt) >> 11) * 0x1p-53;
}

} // namespace

void WriteBenchScan(const std::string& path, std::uint64_t points, bool scaledCoordinates) {
    using namespace e57::testing;
    ScanSpec scan;
    scan.recordCount = points;
    const char* axes[] = {"cartesianX", "cartesianY", "cartesianZ"};
    for (int a = 0; a < 3; ++a) {
        if (scaledCoordinates) {
            Field f = Field::scaledInteger(axes[a], -1'000'000, 1'000'000, 1e-4, 0);
            f.integerAt = [a](uint64_t i) {
                // As unit stays below 1, the cast gives 0 to 1,999,999 and the shift -1,000,000 to
                // 999,999, within the declared limits. A unit of 0.75 becomes 500,000, which is 50
                // at a scale of 1e-4.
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

std::uint64_t ReadBenchScan(const std::string& path) {
    // Seven columns back to back, column i starting at i * kChunk. The reader's buffers point into
    // this memory, so it must not be resized while they are in use.
    std::vector<double> values(7 * kChunk);
    std::vector<int64_t> invalid(kChunk);
    std::uint64_t points = 0;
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
    buffers.emplace_back(file, "cartesianInvalidState", invalid.data(), kChunk, true, false, sizeof(int64_t));
    e57::CompressedVectorReader reader = cv.reader(buffers);
    // Each read refills the buffers from their start and returns the number of records delivered,
    // 0 at the end. Adding n and not kChunk keeps the count right for a short last chunk.
    for (unsigned n; (n = reader.read()) != 0;) {
        points += n;
        benchmark::DoNotOptimize(values.data());
    }
    reader.close();
    file.close();
    return points;
}

} // namespace tvx::bench

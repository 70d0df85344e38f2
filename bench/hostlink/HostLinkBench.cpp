// OVIPCloud (10,000 points) and OVIPProjector (100,000 named points) encoded into frames and
// decoded again, against cereal's binary archive of the same data in the same run. The goal: the
// cloud faster than cereal both ways; the projector's packet, decoded once per projection request,
// has none.
#include "bench/common/RunTimesReporter.h"
#include "bench/hostlink/CerealCloud.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/hostlink/WireProtocol.h"

#include <benchmark/benchmark.h>
#include <cereal/archives/binary.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tvx::bench::PlainCloud;
using tvx::bench::PlainPoint;

// CerealPly fills this by position, in the order of declaration: name, position, normal,
// hasNormal. The archive follows the order in serialize instead, where hasNormal comes before
// normal, so the two orders can differ without harm, but moving a member here means changing that
// initialiser too.
struct PlainNamedPoint {
    std::string name;
    double position[3] = {}, normal[3] = {};
    unsigned char hasNormal = 0;
    template <class Archive> void serialize(Archive& ar) { ar(name, position, hasNormal, normal); }
};

struct PlainPly {
    std::string name;
    std::vector<PlainNamedPoint> points;
    template <class Archive> void serialize(Archive& ar) { ar(name, points); }
};

// "P1", "P2", ...
std::string PointName(int i) {
    // Room for the P, the ten digits of the largest int and the terminator.
    char name[16];
    std::snprintf(name, sizeof name, "P%d", i + 1);
    return name;
}

constexpr int kCloudPoints = 10000;
constexpr int kProjectorPoints = 100000;

// Built on the first call and shared from then on. The benchmarks call it before their timed loop
// starts, so building the points is not measured.
const OVIPCloud& Cloud() {
    static const OVIPCloud cloud = [] {
        OVIPCloud c;
        c.collection = "A";
        c.cloudName = "MetraCloud";
        for (int i = 0; i < kCloudPoints; ++i) {
            // The cast keeps the low eight bits, so the flag runs through 0 to 255 again and
            // again: point 300 gets 44.
            c.AddPoint({i * 0.5, i * 0.25, -i * 0.125, static_cast<BYTE>(i)});
        }
        return c;
    }();
    return cloud;
}

// Copies the points from Cloud(), so both sides code the same values. The two strings are repeated
// by hand and must be kept equal to those in Cloud().
const PlainCloud& CerealCloud() {
    static const PlainCloud cloud = [] {
        PlainCloud c{"A", "MetraCloud", {}};
        for (const OVIPCloudBlockPt& p : Cloud().points) {
            c.points.push_back({p.x, p.y, p.z, p.flag});
        }
        return c;
    }();
    return cloud;
}

// Every object is held by a unique_ptr while it is filled and released only as it is passed to
// Add, which takes a raw pointer. The packet itself lives until the program exits.
const OVIPProjector& Projector() {
    static const std::unique_ptr<OVIPProjector> projector = [] {
        auto p = std::make_unique<OVIPProjector>();
        auto ply = std::make_unique<ProjectorPoints>();
        ply->name = "Ply 1";
        for (int i = 0; i < kProjectorPoints; ++i) {
            auto point = std::make_unique<ProjectorPointAndNormal>();
            point->name = CString(PointName(i));
            point->position = {i * 0.5, i * 0.25, 1.0};
            point->SetNormal({0, 0, 1});
            ply->points.Add(point.release());
        }
        p->items.Add(ply.release());
        return p;
    }();
    return *projector;
}

// Computes the points with the same formulas as Projector() instead of copying them, so a change
// to the names, positions or normals there has to be repeated here, or the two sides would no
// longer code the same data.
const PlainPly& CerealPly() {
    static const PlainPly ply = [] {
        PlainPly p{"Ply 1", {}};
        for (int i = 0; i < kProjectorPoints; ++i) {
            p.points.push_back({PointName(i), {i * 0.5, i * 0.25, 1.0}, {0, 0, 1}, 1});
        }
        return p;
    }();
    return ply;
}

// DecodePacket is given only what follows the frame header, so this encodes a whole frame and cuts
// kFrameHeaderBytes off its front.
std::vector<std::byte> Payload(const CObject& packet) {
    std::vector<std::byte> frame = tvx::hostlink::EncodeFrame(0, packet);
    return {frame.begin() + tvx::hostlink::kFrameHeaderBytes, frame.end()};
}

void Encode(benchmark::State& state, const CObject& packet) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(tvx::hostlink::EncodeFrame(0, packet));
    }
}

// The packet is encoded once, ahead of the loop, so the rounds time decoding alone. The decoded
// result goes out of scope inside the round, so its destruction is part of the time, as it is in
// CerealDecode.
void Decode(benchmark::State& state, const CObject& packet) {
    const std::vector<std::byte> payload = Payload(packet);
    for (auto _ : state) {
        std::string error;
        const auto decoded = tvx::hostlink::DecodePacket(payload, error);
        if (!decoded) {
            // This marks the run as failed, and the loop ends at its next check; the rest of the
            // current round would still run.
            state.SkipWithError(error.c_str());
        }
    }
}

// Stream and archive are new in each round, so the output grows from empty every time, and the
// copy made by out.str() is timed as well.
template <class T> void CerealEncode(benchmark::State& state, const T& data) {
    for (auto _ : state) {
        std::ostringstream out;
        cereal::BinaryOutputArchive ar(out);
        ar(data);
        benchmark::DoNotOptimize(out.str());
    }
}

template <class T> void CerealDecode(benchmark::State& state, const T& data) {
    std::ostringstream out;
    {
        // The inner scope destroys the archive before out.str() is called, since cereal allows an
        // archive to finish its output only on destruction.
        cereal::BinaryOutputArchive ar(out);
        ar(data);
    }
    const std::string bytes = out.str();
    for (auto _ : state) {
        std::istringstream in(bytes);
        cereal::BinaryInputArchive ar(in);
        // A new object per round, so that its strings and vectors are allocated again each time
        // instead of reusing the room of the round before.
        T back;
        ar(back);
        benchmark::DoNotOptimize(back);
    }
}

void CloudEncode(benchmark::State& state) {
    Encode(state, Cloud());
}
void CloudDecode(benchmark::State& state) {
    Decode(state, Cloud());
}
void CloudCerealEncode(benchmark::State& state) {
    CerealEncode(state, CerealCloud());
}
void CloudCerealDecode(benchmark::State& state) {
    CerealDecode(state, CerealCloud());
}
void ProjectorEncode(benchmark::State& state) {
    Encode(state, Projector());
}
void ProjectorDecode(benchmark::State& state) {
    Decode(state, Projector());
}
void ProjectorCerealEncode(benchmark::State& state) {
    CerealEncode(state, CerealPly());
}
void ProjectorCerealDecode(benchmark::State& state) {
    CerealDecode(state, CerealPly());
}

// The function names double as benchmark names, and main puts them together again from packet,
// "Cereal" and direction, as in CloudCerealEncode. Renaming a function means changing the goals
// table in main too.
BENCHMARK(CloudEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(CloudCerealEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(CloudDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(CloudCerealDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(ProjectorEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectorCerealEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectorDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectorCerealDecode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Each round's buffers come from the heap's own pages for both sides. Else glibc maps a large
    // buffer afresh each round, paying a page fault per page, until a free raises its threshold: the
    // side measured first would pay that, and the page faults would outweigh the coding.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    // The heap's top goes back to the kernel only once more than 64 MiB lie free there, so pages
    // freed in one round stay mapped for the next.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    tvx::bench::RunTimesReporter reporter;
    // Passing the reporter in lets the code below ask for the measured times by benchmark name
    // after the run.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Goal {
        const char* packet;
        const char* direction;
        double below; // 0: no goal
    };
    for (const Goal goal : {Goal{"Cloud", "Encode", 1.0}, Goal{"Cloud", "Decode", 1.0},
                            Goal{"Projector", "Encode", 0.0}, Goal{"Projector", "Decode", 0.0}}) {
        std::string ours = goal.packet;
        ours += goal.direction;
        std::string peer = goal.packet;
        peer += "Cereal";
        peer += goal.direction;
        const double peerTime = reporter.CpuTime(peer);
        // Guards the division, so no line is printed without a peer time above 0. With 30 us
        // against cereal's 40 us the line shows 0.75, which meets a goal of below 1.0. The goal is
        // only printed: the exit code is 0 either way.
        if (peerTime > 0) {
            std::printf("%s %s: %.2f x cereal's binary archive in CPU time", goal.packet, goal.direction,
                        reporter.CpuTime(ours) / peerTime);
            if (goal.below > 0) {
                std::printf(" (goal: below %.1f)", goal.below);
            }
            std::printf("\n");
        }
    }
    benchmark::Shutdown();
    return 0;
}

// Any bytes as a part file, read into a projection as ProjectFile reads them.
#include "projector/projection/CProjection.h"
#include "projector_apps/jorrin/PartFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class ProjectionSink final : public Jorrin::PartFile::Sink {
public:
    void Segment(const Jorrin::PartFile::Point& from, const Jorrin::PartFile::Point& to,
                 DWORD colour) override {
        projection.AddLine(from.x, from.y, from.z, to.x, to.y, to.z, colour);
    }
    void Intensity(double percent) override {
        // Written as a negated range so that a NaN, which fails both comparisons, traps just as -1
        // or 101 would.
        if (!(percent >= 0.0 && percent <= 100.0)) {
            __builtin_trap();
        }
    }
    Quorix::Device::Projector::CProjection projection;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ProjectionSink sink;
    const Jorrin::PartFile::ReadSummary summary =
        Jorrin::PartFile::Read(std::string_view(reinterpret_cast<const char*>(data), size), sink);
    // Each segment makes one AddLine call on a sink that starts empty for this input, so the
    // projection may hold fewer lines than the summary counts but not more.
    if (sink.projection.GetCount() > summary.segments) {
        __builtin_trap();
    }
    return 0;
}

// Any bytes as a transforms file, and each of their lines as a target file's first line and a host
// export line: every reader answers (a transform, a kind of line, a point or nothing) and never
// reads past what it was given.
#include "projector_apps/hulva/HulvaFiles.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<Transform> transform = hulva::ParseTransforms(text)) {
        for (const auto& row : transform->M) {
            for (const double v : row) {
                if (!std::isfinite(v)) {
                    std::abort();
                }
            }
        }
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        hulva::CheckFirstLine(line);
        if (const std::optional<hulva::ExportPoint> point = hulva::ParseExportLine(line)) {
            if (point->name.GetLength() == 0 || point->name.GetLength() > 299) {
                std::abort();
            }
            hulva::IsTargetFiller(*point);
        }
        start = end + 1;
    }
    return 0;
}

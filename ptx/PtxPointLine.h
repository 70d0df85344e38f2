// What one point line of a scan becomes: the work that depends on nothing but the line, the scan's
// transform and the options, so that lines can be converted on any thread and stored in order.
#pragma once

#include "pointcloud/conversion/PointTransform.h"
#include "pointcloud/records/tvxE57Point.h"
#include "ptx/PtxLineScanner.h"
#include "ptx/PtxReadOptions.h"

#include <string_view>

namespace tvx {

struct PtxPointLine {
    enum class Kind : BYTE {
        kStored,    // point holds the transformed position and the colour
        kBlack,     // seven values with colour 0 0 0: counted as invalid, skipped
        kMalformed, // a count other than 3, 4 or 7
    };

    tvxE57Point point;
    LONG colorMode = 0;
    int converted = 0; // what the scanner returned
    Kind kind = Kind::kMalformed;
};

class PtxPointLineConverter {
public:
    PtxPointLineConverter(const PtxLineScanner& scanner, const PtxReadOptions& options,
                          const ScanTransform& transform)
        : m_scanner(scanner), m_options(options), m_transform(transform) {}

    PtxPointLine Convert(std::string_view line) const;

private:
    const PtxLineScanner& m_scanner;
    const PtxReadOptions& m_options;
    const ScanTransform& m_transform;
};

} // namespace tvx

// The reference the fast scanner is checked against: glibc's sscanf itself, on the line up to its
// first NUL byte. Used by the fuzz targets and the benchmark.
#pragma once

#include "ptx/PtxLineScanner.h"

namespace tvx {

class SscanfLineScanner final : public PtxLineScanner {
public:
    int ScanInt(std::string_view line, int& value) const override;
    int ScanVector(std::string_view line, double (&values)[3]) const override;
    int ScanPoint(std::string_view line, PtxPointValues& point) const override;
};

} // namespace tvx

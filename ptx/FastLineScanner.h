// The reader's line scanner: the three formats converted by ScanfCursor, without sscanf's cost.
#pragma once

#include "ptx/PtxLineScanner.h"

namespace tvx {

class FastLineScanner final : public PtxLineScanner {
public:
    static const FastLineScanner& Instance();

    int ScanInt(std::string_view line, int& value) const override;
    int ScanVector(std::string_view line, double (&values)[3]) const override;
    int ScanPoint(std::string_view line, PtxPointValues& point) const override;
};

} // namespace tvx

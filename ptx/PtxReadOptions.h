// The file-names options that change how a PTX file is read.
#pragma once

#include "pointcloud/records/tvxE57FileNames.h"

namespace tvx {

struct PtxReadOptions {
    bool squareRootIntensity = false; // option 2 equal to 1: grey follows the square root of intensity
    bool preferIntensity = false;     // option 3 equal to 1: a line with both keeps intensity alone
    LONG headerOption = 0;            // option 4, copied into every data header

    static PtxReadOptions FromFileNames(const tvxE57FileNames& names) {
        return {names.Option(tvxE57FileNames::kSquareRootIntensity) == 1,
                names.Option(tvxE57FileNames::kPreferIntensity) == 1,
                names.Option(tvxE57FileNames::kHeaderOption)};
    }
};

} // namespace tvx

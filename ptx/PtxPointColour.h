// The colour a point line gives its point, and the colour mode it sets in the scan's header.
#pragma once

#include "pointcloud/records/tvxE57DataHeader.h"
#include "ptx/PtxLineScanner.h"
#include "ptx/PtxReadOptions.h"

namespace tvx {

struct PtxPointColour {
    LONG colorMode = tvxE57DataHeader::kNoColor;
    BYTE red = 255;
    BYTE green = 255;
    BYTE blue = 255;

    friend bool operator==(const PtxPointColour&, const PtxPointColour&) = default;
};

// For a line that converted 3, 4 or 7 values. Colour: each channel is the smaller of its absolute
// value and 255. Intensity: limited to 0..1, optionally its square root, grey = integer part of
// v × 255 (a NaN intensity gives grey 0). Neither: white.
PtxPointColour ColourOfPoint(const PtxPointValues& values, int converted, const PtxReadOptions& options);

} // namespace tvx

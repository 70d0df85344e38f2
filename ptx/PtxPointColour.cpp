/*
 * Picks a point's colour and colour mode from how many values its line converted; three values
 * leave the default white with kNoColor.
 */
#include "ptx/PtxPointColour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace tvx {
namespace {

BYTE Channel(int value) {
    // In 64 bits: the absolute value of INT_MIN does not fit an int.
    return static_cast<BYTE>(std::min<std::int64_t>(std::abs(std::int64_t{value}), 255));
}

BYTE Grey(double intensity, bool squareRoot) {
    // std::clamp would hand a NaN back, and converting NaN to int is undefined, so it leaves here
    // first.
    if (std::isnan(intensity)) {
        return 0;
    }
    double v = std::clamp(intensity, 0.0, 1.0);
    if (squareRoot) {
        v = std::sqrt(v);
    }
    // The fraction is cut: 0.25 gives 63 from 63.75, or 127 from 127.5 with the square root.
    return static_cast<BYTE>(static_cast<int>(v * 255.0));
}

} // namespace

PtxPointColour ColourOfPoint(const PtxPointValues& values, int converted, const PtxReadOptions& options) {
    const bool hasColour = converted == 7 && !options.preferIntensity;
    const bool hasIntensity = converted == 4 || (converted == 7 && options.preferIntensity);
    if (hasColour) {
        return {tvxE57DataHeader::kColor, Channel(values.red), Channel(values.green), Channel(values.blue)};
    }
    if (hasIntensity) {
        const BYTE grey = Grey(values.intensity, options.squareRootIntensity);
        return {tvxE57DataHeader::kIntensity, grey, grey, grey};
    }
    return {};
}

} // namespace tvx

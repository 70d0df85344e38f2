#include "geometry/dxf/AciPalette.h"

#include <array>
#include <cstdlib>

namespace Geometry::DXF {

namespace {

constexpr unsigned pack(unsigned r, unsigned g, unsigned b) {
    return (r << 16) | (g << 8) | b;
}

// Indices 10 to 249 hold 24 hues, 15 degrees apart starting at red, each in five brightness
// levels, and every level once saturated and once pale. Within a level a hue's channels take the
// values of one five-step ramp: ramp[0] is the channel that is off, ramp[4] the one fully on, and
// the rising or falling channel between two primaries steps through ramp[1..3].
using Ramp = std::array<unsigned, 5>;
constexpr Ramp kSaturated[5] = {
    {0, 63, 127, 191, 255}, {0, 46, 94, 141, 189}, {0, 31, 64, 96, 129},
    {0, 25, 52, 78, 104},   {0, 19, 39, 59, 79},
};
constexpr Ramp kPale[5] = {
    {170, 191, 212, 234, 255}, {126, 141, 157, 173, 189}, {86, 96, 107, 118, 129},
    {69, 78, 86, 95, 104},     {53, 59, 66, 73, 79},
};

constexpr unsigned hueEntry(int hue, const Ramp& r) {
    const int step = hue % 4;
    const unsigned rising = r[step], falling = r[4 - step], on = r[4], off = r[0];
    switch (hue / 4) {
    case 0:
        return pack(on, rising, off); // red to yellow
    case 1:
        return pack(falling, on, off); // yellow to green
    case 2:
        return pack(off, on, rising); // green to cyan
    case 3:
        return pack(off, falling, on); // cyan to blue
    case 4:
        return pack(rising, off, on); // blue to magenta
    default:
        return pack(on, off, falling); // magenta to red
    }
}

constexpr std::array<unsigned, AciPalette::kSize> makePalette() {
    std::array<unsigned, AciPalette::kSize> palette{};
    constexpr unsigned kFirst[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                     0x0000FF, 0xFF00FF, 0xFFFFFF, 0x414141, 0x808080};
    for (int i = 0; i < 10; ++i) {
        palette[i] = kFirst[i];
    }
    for (int i = 10; i < 250; ++i) {
        const int hue = (i - 10) / 10, variant = (i - 10) % 10;
        palette[i] = hueEntry(hue, variant % 2 == 0 ? kSaturated[variant / 2] : kPale[variant / 2]);
    }
    constexpr unsigned kGreys[6] = {0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF};
    for (int i = 250; i < 256; ++i) {
        palette[i] = kGreys[i - 250];
    }
    return palette;
}

constexpr std::array<unsigned, AciPalette::kSize> kPalette = makePalette();

int channel(unsigned rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFF);
}

} // namespace

unsigned AciPalette::rgb(int index) {
    return index >= 0 && index < kSize ? kPalette[index] : 0;
}

unsigned AciPalette::colourWord(int index) {
    return kFullIntensity | rgb(index);
}

int AciPalette::nearestIndex(unsigned colourWord) {
    int best = 0;
    int bestDistance = -1;
    for (int i = 0; i < kSize; ++i) {
        int distance = 0;
        for (const int shift : {16, 8, 0}) {
            distance += std::abs(channel(colourWord, shift) - channel(kPalette[i], shift));
        }
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace Geometry::DXF

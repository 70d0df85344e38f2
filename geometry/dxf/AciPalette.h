// The AutoCAD Color Index (ACI) palette that DXF colour groups (62) index, and the projector's
// colour words 0xIIRRGGBB made from it (intensity 0x0F, full).
#pragma once

namespace Geometry::DXF {

class AciPalette {
public:
    static constexpr int kSize = 256;
    static constexpr unsigned kFullIntensity = 0x0F000000;

    // 0x00RRGGBB of an index from 0 to 255.
    static unsigned rgb(int index);
    // kFullIntensity | rgb(index) for 0 to 255; kFullIntensity alone for any other index (256,
    // "by layer", and the negative form of a switched-off layer included).
    static unsigned colourWord(int index);
    // The index whose entry is nearest to the red, green and blue bytes of colourWord (sum of the
    // three absolute differences; the lowest index wins a tie, so white gives 7 and black 0).
    static int nearestIndex(unsigned colourWord);
};

} // namespace Geometry::DXF

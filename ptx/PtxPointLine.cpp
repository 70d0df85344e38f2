/*
 * Turns one line into its kind, colour mode and transformed point. Convert writes to locals alone
 * and keeps references to scanner, options and transform, which must outlive the converter.
 */
#include "ptx/PtxPointLine.h"

#include "ptx/PtxPointColour.h"

namespace tvx {

PtxPointLine PtxPointLineConverter::Convert(std::string_view line) const {
    PtxPointValues values;
    PtxPointLine result;
    result.converted = m_scanner.ScanPoint(line, values);
    if (result.converted != 3 && result.converted != 4 && result.converted != 7) {
        return result;
    }
    // Tested before the options are looked at, so preferIntensity does not rescue a line with
    // colour 0 0 0.
    if (result.converted == 7 && values.red == 0 && values.green == 0 && values.blue == 0) {
        result.kind = PtxPointLine::Kind::kBlack;
        return result;
    }
    const PtxPointColour colour = ColourOfPoint(values, result.converted, m_options);
    result.kind = PtxPointLine::Kind::kStored;
    result.colorMode = colour.colorMode;
    TransformPoint(values.x, values.y, values.z, colour.red, colour.green, colour.blue, m_transform,
                   result.point);
    return result;
}

} // namespace tvx

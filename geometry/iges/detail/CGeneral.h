// The values of an IGES global section. They are kept but change no geometry: coordinates are used
// as they stand in the file, whatever the scale and units.
#pragma once

#include <string>
#include <string_view>

namespace Geometry::IGS::detail {

struct CGeneral {
    char recordDelimiter = ';';      // parameter 2
    std::string sendingProductId;    // 3
    std::string fileName;            // 4
    std::string nativeSystemId;      // 5
    std::string preprocessorVersion; // 6
    int integerBits = 32;            // 7
    int singleMaxPower = 308;        // 8
    int singleDigits = 7;            // 9
    int doubleMaxPower = 308;        // 10
    int doubleDigits = 15;           // 11
    std::string receivingProductId;  // 12
    double modelScale = 1.0;         // 13
    int unitsFlag = 1;               // 14
    std::string unitsName;           // 15
    int lineWeightGradations = 1;    // 16

    // Parses the global section's text (72 columns of each G record, joined). Sets the module's
    // parameter delimiter back to "," and then to the one parameter 1 declares. Parameters are read
    // in order until one is missing; the rest keep their defaults, and an empty parameter keeps its
    // default too. A text parameter is a Hollerith string (count, H, that many characters); one
    // whose count runs past the text ends the parse.
    static CGeneral parse(std::string_view text);
};

} // namespace Geometry::IGS::detail

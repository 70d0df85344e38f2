// How the lines of a PTX file are converted: the three sscanf formats of the reader. Each
// function returns what sscanf returns for the line in the C locale (the count of values
// converted, or -1 when the line holds nothing but white space) and stores only the values it
// converted.
#pragma once

#include <string_view>

namespace tvx {

// The seven values of a point line: position, intensity and colour.
struct PtxPointValues {
    double x = 0;
    double y = 0;
    double z = 0;
    double intensity = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
};

class PtxLineScanner {
public:
    virtual ~PtxLineScanner() = default;

    // "%d": the column and row counts.
    [[nodiscard]] virtual int ScanInt(std::string_view line, int& value) const = 0;
    // "%lf %lf %lf": the other header lines.
    [[nodiscard]] virtual int ScanVector(std::string_view line, double (&values)[3]) const = 0;
    // "%lf %lf %lf %lf %d %d %d": x, y, z, intensity, red, green, blue.
    [[nodiscard]] virtual int ScanPoint(std::string_view line, PtxPointValues& point) const = 0;
};

} // namespace tvx

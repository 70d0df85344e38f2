/*
 * Returns sscanf's count unchanged, and values it does not reach keep what the caller put there.
 * Each line is copied first because sscanf needs a closing NUL, which a string_view does not
 * promise.
 */
#include "ptx/testing/SscanfLineScanner.h"

#include <cstdio>
#include <string>

namespace tvx {

int SscanfLineScanner::ScanInt(std::string_view line, int& value) const {
    return std::sscanf(std::string(line).c_str(), "%d", &value);
}

int SscanfLineScanner::ScanVector(std::string_view line, double (&values)[3]) const {
    return std::sscanf(std::string(line).c_str(), "%lf %lf %lf", &values[0], &values[1], &values[2]);
}

int SscanfLineScanner::ScanPoint(std::string_view line, PtxPointValues& point) const {
    return std::sscanf(std::string(line).c_str(), "%lf %lf %lf %lf %d %d %d", &point.x, &point.y, &point.z,
                       &point.intensity, &point.red, &point.green, &point.blue);
}

} // namespace tvx

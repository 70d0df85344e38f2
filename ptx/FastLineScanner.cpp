/*
 * Converts a line field by field, with a new ScanfCursor for each call whose Result() becomes the
 * return value. No step checks the one before it, so the cursor alone keeps track of how the
 * conversion went.
 */
#include "ptx/FastLineScanner.h"

#include "ptx/ScanfCursor.h"

namespace tvx {

const FastLineScanner& FastLineScanner::Instance() {
    // Built on the first call, which C++ makes thread-safe for a local static.
    static const FastLineScanner instance;
    return instance;
}

int FastLineScanner::ScanInt(std::string_view line, int& value) const {
    ScanfCursor in(line);
    in.Int(value);
    return in.Result();
}

int FastLineScanner::ScanVector(std::string_view line, double (&values)[3]) const {
    ScanfCursor in(line);
    for (double& value : values) {
        in.Double(value);
    }
    return in.Result();
}

int FastLineScanner::ScanPoint(std::string_view line, PtxPointValues& point) const {
    ScanfCursor in(line);
    in.Double(point.x);
    in.Double(point.y);
    in.Double(point.z);
    in.Double(point.intensity);
    in.Int(point.red);
    in.Int(point.green);
    in.Int(point.blue);
    return in.Result();
}

} // namespace tvx

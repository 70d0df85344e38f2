// One IGES directory entry (two D lines of nine 8-column fields each) with its parameter lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Geometry::IGS::detail {

struct CEntity {
    // First D line.
    int type = 0;             // field 1
    int parameterPointer = 0; // field 2: sequence number of the first P record
    int structure = 0;        // 3
    int lineFont = 0;         // 4
    int level = 0;            // 5
    int view = 0;             // 6
    int transformation = 0;   // 7: directory pointer of a 124 entity, 0 for none
    int labelDisplay = 0;     // 8
    int blank = 0, subordinate = 0, use = 0, hierarchy = 0; // field 9 split into two-digit values
    // Second D line (kept only when its field 11 repeats the type).
    bool hasSecondLine = false;
    int lineWeight = 0;         // 12
    int colour = 0;             // 13: colour number, or minus the directory pointer of a 314 entity
    int parameterLineCount = 0; // 14
    int form = 0;               // 15
    std::string label;          // 18: 8 characters, blanks removed
    int subscript = 0;          // 19
    // From the P records.
    int directoryPointer = 0;                     // columns 65-72 of its first P record
    std::vector<std::string_view> parameterLines; // 64 columns each, in order, views into the file
    std::vector<double> values;                   // the parameters read as numbers, type first

    // Fields 1-9 and 11-19 from the data columns of the two D lines.
    void readFirstLine(std::string_view data);
    void readSecondLine(std::string_view data);

    // Reads values from the parameter lines: their text split at the parameter delimiter, ending
    // at the record delimiter, each parameter as a number. The first is the entity type.
    void parse(char delimiter, char recordDelimiter);
    // Parameter i (the type is 0); fallback when the text holds no such parameter.
    double value(long long i, double fallback = 0.0) const {
        return i >= 0 && static_cast<unsigned long long>(i) < values.size()
                   ? values[static_cast<std::size_t>(i)]
                   : fallback;
    }
};

} // namespace Geometry::IGS::detail

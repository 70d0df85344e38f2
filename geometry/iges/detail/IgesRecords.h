// The fixed-format records of an IGES file: 80 columns per line, columns 1-72 data, column 73 the
// section letter, columns 74-80 the sequence number.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace Geometry::IGS::detail {

struct IgesRecord {
    char section = 0;      // S, G, D, P or T
    unsigned sequence = 0; // 1, 2, ... within a section
    std::string_view data; // columns 1-72, a view into the file text
    std::size_t line = 0;  // 1-based line of the file
};

// Number of records of each section, as the T record states them and as the file holds them.
struct SectionCounts {
    unsigned start = 0, global = 0, directory = 0, parameter = 0;
};

struct IgesRecords {
    std::vector<IgesRecord> records; // up to and including the first T record
    SectionCounts counts;
};

// Splits text into records and checks them: every line up to the T record has at least 79
// columns besides its line feed (only the first 80 are used, so longer lines are accepted), the
// section letters are S, G, D, P or T, sequence numbers count from 1 within each run of one
// letter, the T record's counts equal the records of each section, and the directory has an even
// number of lines. Lines after the T record are not read. Throws IgesError.
IgesRecords splitRecords(std::string_view text);

} // namespace Geometry::IGS::detail

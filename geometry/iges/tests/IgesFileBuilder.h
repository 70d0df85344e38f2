// Test helper: IGES files built from a global section and directory entries, with the columns,
// sequence numbers, pointers and T record written as the format wants them.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace Geometry::IGS::test {

struct Entry {
    Entry(int entryType, std::string entryParameters, int entryColour = 0, int entryTransformation = 0,
          int entryLevel = 0, std::string entryStatus = "00000000")
        : type(entryType), parameters(std::move(entryParameters)), colour(entryColour),
          transformation(entryTransformation), level(entryLevel), status(std::move(entryStatus)) {}

    int type = 110;
    std::string parameters; // after the type number, ending with the record delimiter
    int colour = 0;
    int transformation = 0;
    int level = 0;
    std::string status = "00000000";
    std::string label;
};

inline std::string record(const std::string& data, char section, unsigned sequence) {
    std::string line = data.substr(0, 72);
    line.resize(72, ' ');
    char tail[16];
    std::snprintf(tail, sizeof tail, "%c%07u", section, sequence);
    return line + tail + "\n";
}

inline std::string field(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%8d", value);
    return text;
}

inline std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// The file; globalText is the global section (without its own records); delimiter separates the
// type number from the parameters. tCountsDelta adds to the directory count of the T record.
inline std::string igesFile(const std::string& globalText, const std::vector<Entry>& entries,
                            char delimiter = ',', int tCountsDelta = 0) {
    std::string out = record("Test file", 'S', 1);
    unsigned g = 0;
    for (std::size_t at = 0; at < globalText.size(); at += 72) {
        out += record(globalText.substr(at, 72), 'G', ++g);
    }
    std::string directory, parameters;
    unsigned d = 0, p = 0;
    for (const Entry& e : entries) {
        const unsigned pointer = d + 1;
        const std::string text = std::to_string(e.type) + delimiter + e.parameters;
        const unsigned firstParameter = p + 1;
        unsigned lines = 0;
        for (std::size_t at = 0; at < text.size(); at += 64, ++lines) {
            parameters +=
                record(padded(text.substr(at, 64), 64) + field(static_cast<int>(pointer)), 'P', ++p);
        }
        directory += record(field(e.type) + field(static_cast<int>(firstParameter)) + field(0) + field(0) +
                                field(e.level) + field(0) + field(e.transformation) + field(0) + e.status,
                            'D', ++d);
        directory += record(field(e.type) + field(0) + field(e.colour) + field(static_cast<int>(lines)) +
                                field(0) + field(0) + field(0) + padded(e.label, 8) + field(0),
                            'D', ++d);
    }
    char t[40];
    std::snprintf(t, sizeof t, "S%07uG%07uD%07uP%07u", 1u, g, d + tCountsDelta, p);
    return out + directory + parameters + record(t, 'T', 1);
}

inline const std::string kDefaultGlobal =
    ",,4HTest,8Htest.igs,4HTest,3H1.0,32,38,6,308,15,4HTest,1.0,2,2HMM,1;";

} // namespace Geometry::IGS::test

/*
 * Feeds parameter lists one by one into the command line parser and checks the source, host and
 * port it has collected. Meaning comes from position among the switches alone: first source,
 * second host, third port.
 */
#include "pointcloud/conversion/tvxE57CommandLineInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Parameter {
    const char* text;
    bool isSwitch;
};

TEST(CommandLine, ThreeSwitchesInOrder) {
    struct Case {
        const char* name;
        std::vector<Parameter> parameters;
        const char* source;
        const char* host;
        LONG port;
        // Kept apart from the port because 0 is itself a valid port: "0" expects 0 and true,
        // "65536" expects 0 and false.
        bool portValid;
    };
    // "12ab" gives 12 because reading stops at the first non-digit, while "x1" has no leading
    // digit and is rejected. In the row with the plain "x", that parameter is not counted, so "h"
    // is still the second switch and becomes the host.
    const Case cases[] = {
        {"stand-alone",
         {{"scan.e57", true}, {"127.0.0.1", true}, {"0", true}},
         "scan.e57",
         "127.0.0.1",
         0,
         true},
        {"host port",
         {{"/data/a.e57", true}, {"127.0.0.1", true}, {"6001", true}},
         "/data/a.e57",
         "127.0.0.1",
         6001,
         true},
        {"plain parameter does not shift",
         {{"a.e57", true}, {"x", false}, {"h", true}, {"7", true}},
         "a.e57",
         "h",
         7,
         true},
        {"leading digits suffice", {{"a", true}, {"h", true}, {"12ab", true}}, "a", "h", 12, true},
        {"port not a number", {{"a", true}, {"h", true}, {"x1", true}}, "a", "h", 0, false},
        {"port above 65535", {{"a", true}, {"h", true}, {"65536", true}}, "a", "h", 0, false},
        {"negative port", {{"a", true}, {"h", true}, {"-1", true}}, "a", "h", 0, false},
        {"switches after the third ignored",
         {{"a", true}, {"h", true}, {"1", true}, {"2", true}},
         "a",
         "h",
         1,
         true},
        {"no port", {{"a", true}}, "a", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new parser for each case, since the object counts the switches it has seen; a reused
        // one would ignore everything after its third.
        tvxE57CommandLineInfo info;
        for (std::size_t i = 0; i < c.parameters.size(); ++i) {
            // The last argument is true for the final parameter only, as MFC passes it; this
            // parser does not use it.
            info.ParseParam(c.parameters[i].text, c.parameters[i].isSwitch, i + 1 == c.parameters.size());
        }
        EXPECT_EQ(info.m_sourceFile, c.source);
        EXPECT_EQ(info.m_host, c.host);
        EXPECT_EQ(info.m_port, c.port);
        EXPECT_EQ(info.m_portValid, c.portValid);
    }
}

} // namespace

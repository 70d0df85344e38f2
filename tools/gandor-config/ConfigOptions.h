// The command line of gandor-config:
//   --scenario FILE --script FILE [--language 0|7] [--reads] [--framework]
#pragma once

#include "platform/win32/WinTypes.h"

#include <optional>
#include <string>

namespace GandorConfig {

struct Options {
    std::string scenario;
    std::string script;
    LANGID language = 0;
    bool reads = false;     // print the parameter reads too
    bool framework = false; // print enumerations, opens and releases too
};

// Nothing on a bad or missing argument.
std::optional<Options> ReadOptions(int argc, const char* const* argv);

} // namespace GandorConfig

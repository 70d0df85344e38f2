// The command line of gandor-config:
//   --scenario FILE --script FILE [--language 0|7] [--reads] [--framework] [--png DIR]
#pragma once

#include "platform/win32/WinTypes.h"
#include "tools/common/CommandLine.h"
#include "tools/common/DialogView.h"

#include <string>

namespace GandorConfig {

struct Options {
    std::string scenario;
    std::string script;
    LANGID language = 0;
    bool reads = false;        // print the parameter reads too
    bool framework = false;    // print enumerations, opens and releases too
    tvx::cli::DialogView view; // --png after each event of the user, or the display
};

// Adds gandor-config's options to the app, read into options.
void AddOptions(CLI::App& app, Options& options);

} // namespace GandorConfig

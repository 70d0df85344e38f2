// One run of the Operator client as the program drives it: the client, a recording program side
// that prints what the client asks of it, and the steps of the command line.
#pragma once

#include "projector_apps/feskar/operator/LPTOperator.h"
#include "projector_apps/feskar/operator/RecordingProgram.h"

#include <cstddef>
#include <string>

namespace tvx::feskar {

class ClientSession {
public:
    ClientSession();

    // Runs one step ("connect", "set-part", ...) with its argument (empty when it takes none);
    // false when it failed. Unknown steps are refused by the caller before anything runs.
    bool Run(const std::string& step, const std::string& argument);
    // Prints the step's result line.
    void PrintResult(const std::string& step, bool ok);
    // Prints the message boxes and beeps that came since the last call.
    void FlushRecords();

    // Steps and whether each takes an argument.
    static bool KnownStep(const std::string& step, bool& takesArgument);

    LPTOperator client;
    RecordingProgram program{client};

private:
    void Print(const std::string& line);
    bool AutoAlign();
    bool Version();

    BYTE m_captionPending = 0;
    std::size_t m_boxesShown = 0;
};

} // namespace tvx::feskar

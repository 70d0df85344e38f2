// What the simulated LPT Operator does differently from its plain replies. Script lines:
//   COMMAND silent | COMMAND delay MS | COMMAND split N | COMMAND reply TEXT | COMMAND close
//   orientation TX,TY,TZ R11,R12,R13,R21,R22,R23,R31,R32,R33
//   header-at-0 | preline TEXT | after MS send TEXT | refuse
// COMMAND is the command's name, the text before its first comma ("Login", "GetSystemOrientation").
// Blank lines and lines starting with '#' are skipped.
#pragma once

#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvx::sim {

struct CommandBehaviour {
    bool silent = false;
    bool close = false;
    int delayMs = 0;
    int pieces = 1; // the reply's bytes go out in this many sends, 50 ms apart
    std::optional<std::string> reply;
};

struct TimedLine {
    int afterMs = 0;
    std::string text;
};

struct OperatorScript {
    std::map<std::string, CommandBehaviour> commands;
    std::string translation = "10,20,30";
    std::string rows[3] = {"1,0,0", "0,1,0", "0,0,1"};
    bool headerAtZero = false;         // the orientation's header without its ">"
    std::vector<std::string> prelines; // lines sent before the orientation, in the same send
    std::vector<TimedLine> after;      // lines sent this long after the client connected
    bool refuse = false;               // the port is bound but nobody listens

    // Applies one line; false with a reason when it is not a script line.
    bool Apply(std::string_view line, std::string& error);
    // Applies every line of the stream; false with "line N: reason" at the first bad one.
    bool Load(std::istream& in, std::string& error);
};

} // namespace tvx::sim

// What a system program says to "--help" or "-h" given as its only argument: what it is, how it is
// started (by the host, with which arguments, or stand-alone), an example, who answers its message
// boxes and dialogs with the environment variables that do, the others it reads, and its exit codes.
// A program makes one beside its application object; the framework's entry (AfxWinMain) prints it on
// standard output and ends with 0 without starting the program. The programs ignore the arguments
// they do not know, so any other command line starts them as before.
#pragma once

#include <string>
#include <vector>

namespace tvx {

struct EnvironmentVariable {
    std::string name;
    std::string meaning;
};

struct ProgramHelp {
    std::string name;                             // the program's file name, "brivo"
    std::string purpose;                          // one line
    std::vector<std::string> usage;               // each a command line after "usage: "
    std::vector<std::string> started;             // lines on how and by whom it is started
    std::vector<std::string> examples;            // each a command line after "example: "
    std::vector<EnvironmentVariable> environment; // what it reads besides the answers' variables
};

// Makes the help the program's own; made before main, as the application object is.
class ProgramHelpEntry {
public:
    explicit ProgramHelpEntry(ProgramHelp help);
    ~ProgramHelpEntry();
    ProgramHelpEntry(const ProgramHelpEntry&) = delete;
    ProgramHelpEntry& operator=(const ProgramHelpEntry&) = delete;

    // The program's help, or nullptr when it has none.
    static const ProgramHelp* Current();

private:
    ProgramHelp m_help;
};

// Whether the command line is the program's name and a lone "--help" or "-h".
bool AsksForHelp(int argc, char** argv);
// The help as printed, every line ended.
std::string ProgramHelpText(const ProgramHelp& help);

} // namespace tvx

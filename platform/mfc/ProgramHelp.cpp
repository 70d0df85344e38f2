/*
 * Holds the help of the running program and turns it into the text printed. A ProgramHelpEntry
 * registers its own ProgramHelp through g_current, Current() hands that pointer out, and
 * ProgramHelpText joins the program's lines with the paragraphs and variables common to the
 * programs. AsksForHelp is the separate test of the command line.
 */
#include "platform/mfc/ProgramHelp.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tvx {
namespace {

// Points into a living ProgramHelpEntry and owns nothing.
const ProgramHelp* g_current = nullptr;

const std::vector<EnvironmentVariable>& answerVariables() {
    static const std::vector<EnvironmentVariable> variables = {
        {"TVX_MSGBOX_ANSWERS",
         "the message boxes' answers in order (ok, cancel, abort, retry, ignore, yes, no), e.g. yes,no,ok"},
        {"TVX_FILEDIALOG_ANSWERS", "the file dialogs' answers in order: paths, or cancel"},
        {"TVX_INTERACTIVE", "0: nobody at the terminal, nothing is asked there"},
    };
    return variables;
}

// Every program opens its files through the drive-letter mapping.
const EnvironmentVariable kDriveRoot{
    "TVX_DRIVE_ROOT", "the folder of drive letters: C:\\ is its C/ (default ~/.local/share/tvx/drives)"};

void addVariables(std::string& out, const std::vector<EnvironmentVariable>& variables, std::size_t width) {
    for (const EnvironmentVariable& variable : variables) {
        out += "  ";
        out += variable.name;
        // width must be at least the longest name, or the unsigned subtraction wraps. With width
        // 22, TVX_MSGBOX_ANSWERS (18 characters) gets 6 spaces.
        out.append(width - variable.name.size() + 2, ' ');
        out += variable.meaning;
        out += '\n';
    }
}

} // namespace

ProgramHelpEntry::ProgramHelpEntry(ProgramHelp help) : m_help(std::move(help)) {
    // A later entry replaces an earlier one; the address stays valid because entries cannot be
    // copied.
    g_current = &m_help;
}

ProgramHelpEntry::~ProgramHelpEntry() {
    // An entry that a later one replaced must not clear the other's pointer.
    if (g_current == &m_help) {
        g_current = nullptr;
    }
}

const ProgramHelp* ProgramHelpEntry::Current() {
    return g_current;
}

bool AsksForHelp(int argc, char** argv) {
    // argc counts the program name, so help beside another argument is no request.
    return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

std::string ProgramHelpText(const ProgramHelp& help) {
    const std::vector<EnvironmentVariable>& answers = answerVariables();
    std::vector<EnvironmentVariable> others = help.environment;
    // Appended to a copy, so help stays unchanged and the second table has at least one row.
    others.push_back(kDriveRoot);
    std::size_t width = 0;
    // One width over both lists keeps the two tables in line; as_const gives both pointers the
    // same type.
    for (const std::vector<EnvironmentVariable>* list : {&answers, &std::as_const(others)}) {
        for (const EnvironmentVariable& variable : *list) {
            width = std::max(width, variable.name.size());
        }
    }
    std::string out = help.name;
    out += ": ";
    out += help.purpose;
    out += '\n';
    for (const std::string& usage : help.usage) {
        out += "usage: ";
        out += usage;
        out += '\n';
    }
    for (const std::string& line : help.started) {
        out += line;
        out += '\n';
    }
    out += "Arguments it does not know are ignored.\n";
    for (const std::string& example : help.examples) {
        out += "example: ";
        out += example;
        out += '\n';
    }
    out += "Its message boxes and dialogs are answered by a script first, else by the person at the terminal "
           "when\n"
           "standard input is one (a box asks for a letter such as [Y]es / [N]o; a dialog is shown with its\n"
           "controls and takes the steps of the dialog scripts: click ID, type ID TEXT, select ID N, ok, "
           "cancel),\n"
           "else by nobody: a box takes its safe answer (Cancel, else No) and says so, a dialog says that\n"
           "nobody can answer it.\n";
    addVariables(out, answers, width);
    out += "It reads besides:\n";
    addVariables(out, others, width);
    out += "Exit code: 0 done, 1 failed.\n";
    return out;
}

} // namespace tvx

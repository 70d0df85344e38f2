// The program build/bin/feskar: its one application object, and what it says to --help.
#include "platform/hostlink/InstrumentHelp.h"
#include "projector_apps/feskar/FeskarApp.h"

// Constructed before main starts, and its constructor already creates the client and the
// instrument, so neither may rely on anything InitInstance sets up.
CFeskarApp theApp;

// A global like theApp, so the help text exists before the program's start-up code runs. The
// defaults quoted here are plain text and must be kept in step with the code that reads the
// variables.
const tvx::ProgramHelpEntry theHelp(tvx::hostlink::InstrumentHelp(
    "feskar", "the LPT projector program: an instrument of Orvalis that drives the LPT Operator program.",
    {"feskar -ovhost 127.0.0.1:47800 -ovindex 0",
     "feskar-demo   (runs feskar against the simulated host and Operator)"},
    {{"TVX_LPT_OPERATOR_PORT", "the Operator program's TCP port (default 10101)"},
     {"TVX_LPT_OPERATOR_LOGIN",
      "the file of the Operator's login (default ~/.config/tvx/lpt-operator-login)"},
     {"TVX_COMPUTER_NAME", "this computer's name as the program gives it (default its host name)"},
     {"TVX_HTML_VIEWER", "a program that shows the help pages (default none: nothing opens)"},
     tvx::hostlink::RegistryFileVariable()}));

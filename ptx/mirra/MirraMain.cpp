// The one application object of the Mirra program, and what it says to --help.
#include "platform/mfc/ProgramHelp.h"
#include "ptx/mirra/CMirraApp.h"

// MFC finds the application through the CWinApp constructor, so this object must be at namespace
// scope and be built before the program's entry code runs.
CMirraApp theApp;

// In the example the last switch, -0, is the port and so selects the stand-alone conversion.
const tvx::ProgramHelpEntry theHelp({
    .name = "mirra",
    .purpose = "converts a PTX text file into the converted point-cloud file that Orvalis reads.",
    .usage = {"mirra -SOURCE -HOST -PORT"},
    .started =
        {"Orvalis starts it with three switches: the PTX file, its own address and its port; the program",
         "announces itself, converts the file the host asks for and reports it back. With port 0 it",
         "converts SOURCE alone to C:\\QZTemp\\CloudTest.tvxE57 and ends."},
    .examples = {"mkdir -p ~/.local/share/tvx/drives/C/QZTemp && mirra -samples/demo.ptx -127.0.0.1 -0"},
    .environment = {},
});

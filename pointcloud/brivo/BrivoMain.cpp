// The one application object of the Brivo program, and what it says to --help.
#include "platform/mfc/ProgramHelp.h"
#include "pointcloud/brivo/CBrivoApp.h"

// MFC needs this single global application object to exist before its entry code runs, so it is
// built during static initialisation.
CBrivoApp theApp;

// Also a global: objects in one source file are built in order of definition, so it follows
// theApp.
const tvx::ProgramHelpEntry theHelp({
    .name = "brivo",
    .purpose = "converts an E57 file into the converted point-cloud file that Orvalis reads.",
    .usage = {"brivo -SOURCE -HOST -PORT"},
    .started =
        {"Orvalis starts it with three switches: the E57 file, its own address and its port; the program",
         "announces itself, converts the file the host asks for and reports it back. With port 0 it",
         "converts SOURCE alone to C:\\QZTemp\\CloudTest.tvxE57 and ends."},
    .examples = {"mkdir -p ~/.local/share/tvx/drives/C/QZTemp && brivo -samples/demo.e57 -127.0.0.1 -0"},
    .environment = {},
});

// build/bin/lusko: the scanner program; the application object runs the whole program. What it says
// to --help.
#include "platform/hostlink/InstrumentHelp.h"
#include "scanner/lusko/LuskoApp.h"

CLuskoApp app;

const tvx::ProgramHelpEntry theHelp(tvx::hostlink::InstrumentHelp(
    "lusko", "the scanner program: an instrument of Orvalis for the VXelements scanner.",
    {"lusko -ovhost 127.0.0.1:47800 -ovindex 0",
     "lusko-sim --collection Coll:Main,Wing samples/lusko/demo.script   (the program in one process with the "
     "simulated host and scanner)"},
    {{tvx::hostlink::RegistryFileVariable().name,
      "the registry store: the profile under Torvane and the scanner software's LengthUnit"}}));

// build/bin/hulva: the AG projector program; the application object runs the whole program. What it
// says to --help.
#include "platform/hostlink/InstrumentHelp.h"
#include "projector_apps/hulva/HulvaApp.h"

// Being a namespace-scope object, this is constructed before main runs, and before theHelp below,
// because objects in one source file are initialised in the order of their definitions.
HulvaApp theApp;

// The braces after the description hold two examples, not four: the pieces of the hulva-run line
// have no commas between them, so the compiler joins them into one string.
const tvx::ProgramHelpEntry theHelp(tvx::hostlink::InstrumentHelp(
    "hulva", "the AG projector program: an instrument of Orvalis that drives the LaserGuide component.",
    {"hulva -ovhost 127.0.0.1:47800 -ovindex 0",
     "hulva-run --root /tmp/wing --scene samples/hulva/wing-scene.ini samples/hulva/wing.script   (the "
     "program "
     "in one process with the simulated host and component)"},
    {{"TVX_HTML_VIEWER", "a program that shows the help pages (default none: nothing opens)"},
     {"TVX_LASERGUIDE_SCENE", "the simulated LaserGuide component's scene, once registered (laserguide-sim)"},
     {"TVX_LASERGUIDE_LOG", "where the simulated component logs its calls as JSON Lines"},
     {"TVX_LASERGUIDE_SVG", "the folder where the simulated component draws its patterns"},
     tvx::hostlink::RegistryFileVariable()}));

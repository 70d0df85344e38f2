// build/bin/jorrin: the KST projector program; the application object runs the whole program.
#include "platform/hostlink/InstrumentHelp.h"
#include "platform/mfc/CWinApp.h"
#include "projector_apps/jorrin/JorrinApp.h"

const tvx::ProgramHelpEntry theHelp(tvx::hostlink::InstrumentHelp(
    "jorrin", "the KST projector program: an instrument of Orvalis that drives KST laser projectors.",
    {"jorrin -ovhost 127.0.0.1:47800 -ovindex 0",
     "jorrin-demo --out jorrin-run   (runs jorrin against the simulated host and projector)"},
    {{"TVX_QUORIX_SCENARIO", "the simulated device framework's scenario (a JSON file such as "
                             "samples/jorrin/hall.json); without it no projector is found"},
     tvx::hostlink::RegistryFileVariable()}));

int main(int argc, char** argv) {
    // Made when the program starts; its instrument and device layer end inside InitInstance.
    static CJorrinApp app;
    return AfxWinMain(argc, argv);
}

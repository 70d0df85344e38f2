// build/bin/jorrin: the KST projector program; the application object runs the whole program.
#include "platform/mfc/CWinApp.h"
#include "projector_apps/jorrin/JorrinApp.h"

int main(int argc, char** argv) {
    // Made when the program starts; its instrument and device layer end inside InitInstance.
    static CJorrinApp app;
    return AfxWinMain(argc, argv);
}

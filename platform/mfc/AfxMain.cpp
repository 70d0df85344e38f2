// The entry of a framework program: the application object, created before main, does the rest.
#include "platform/mfc/CWinApp.h"

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}

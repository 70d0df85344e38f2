// build/bin/casmir-dialog EXPORT [SCRIPT|-] [options]: runs one of Casmir's dialogs or property sheets
// against the simulated projector on a manual clock, a person's steps from the script, and prints JSON Lines.
#include "tools/casmir-dialog/DialogSession.h"

#include <cstdio>

int main(int argc, char** argv) {
    return CasmirDialog::Main(argc, argv, stdout);
}

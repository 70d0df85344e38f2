// build/bin/casmir-dialog EXPORT [options] [SCRIPT|-]: runs one of Casmir's dialogs or property sheets
// against the simulated projector on a manual clock, a person's steps from the script, and prints JSON Lines.
#include "tools/casmir-dialog/DialogSession.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string error;
    const std::optional<CasmirDialog::Options> options =
        CasmirDialog::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(
            stderr,
            "casmir-dialog: %s\nusage: casmir-dialog EXPORT [--language 0|7] [--firmware N] [--object FILE] "
            "[--calibration FILE] [--pose \"RX RY RZ TX TY TZ\"] [--device \"SETTING VALUE\"]... [--edit] "
            "[--devices A,B,...] [--capacity N] [--bitmaps DIR] [--save-object FILE] [--save-calibration "
            "FILE] "
            "[--no-device-log] [SCRIPT|-]\n",
            error.c_str());
        return 2;
    }
    return CasmirDialog::Run(*options, stdout);
}

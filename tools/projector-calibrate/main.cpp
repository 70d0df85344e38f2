// build/bin/projector-calibrate synth|show|fit --targets FILE [options]; see CalibrateTool.h.
#include "tools/common/CommandLine.h"
#include "tools/projector-calibrate/CalibrateTool.h"

#include <iostream>
#include <stdexcept>

int main(int argc, char** argv) {
    CLI::App app{"", "projector-calibrate"};
    tvx::cli::Describe(
        app,
        "Synthesises a projector's angles on targets, shows the calibration made from them, "
        "or fits its pose to them.",
        "projector-calibrate synth --targets samples/calibration/plate4.txt --angles-deg 10,-5,3 "
        "--translation -1000,-500,-3000");
    // Lives until main ends, because the options added below refer to its fields and the lambda
    // reads them after the parse.
    CalibrateTool::Options options;
    CalibrateTool::AddCommands(app, options);
    return tvx::cli::Run(app, argc, argv, [&] {
        const int code = CalibrateTool::Run(options, std::cin, std::cout);
        // Buffered output may fail only when it is flushed. The throw comes before the return, so
        // lost output cannot end with the code of a good run.
        if (!std::cout.flush()) {
            throw std::runtime_error("cannot write the standard output");
        }
        return code;
    });
}

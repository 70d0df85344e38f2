// build/bin/projector-calibrate synth|show|fit --targets FILE [options]; see CalibrateTool.h.
#include "tools/projector-calibrate/CalibrateTool.h"

#include <iostream>

int main(int argc, char** argv) {
    const int code = CalibrateTool::Run({argv + 1, argv + argc}, std::cin, std::cout, std::cerr);
    std::cout.flush();
    return code == 0 && !std::cout.good() ? 1 : code;
}

// build/bin/projection [INPUT | SETTING]...; see ProjectionTool.h.
#include "tools/projection/ProjectionTool.h"

#include <iostream>

int main(int argc, char** argv) {
    const int code = ProjectionTool::Run({argv + 1, argv + argc}, std::cout, std::cerr);
    // Flushing first brings a late write failure into the stream state, which turns a success into
    // 1 below.
    std::cout.flush();
    return code == 0 && !std::cout.good() ? 1 : code;
}

// build/bin/hulva-run [--root DIR] [--scene FILE] [--svg DIR] [--local-time 2024-05-06T07:08:09]
//     [--start ok|unregistered|olerun|nointerface|nullinterface|cancel] [SCRIPT|-]
// Runs Hulva's start-up in this process against the simulated host and LaserGuide component on a
// manual clock, a person's steps from the script, and prints JSON Lines.
#include "tools/hulva-run/HulvaRun.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string error;
    const std::optional<HulvaRun::Options> options =
        HulvaRun::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr,
                     "hulva-run: %s\nusage: hulva-run [--root DIR] [--scene FILE] [--svg DIR] [--local-time "
                     "2024-05-06T07:08:09] [--start ok|unregistered|olerun|nointerface|nullinterface|cancel] "
                     "[SCRIPT|-]\n",
                     error.c_str());
        return 2;
    }
    return HulvaRun::Run(*options, stdout);
}

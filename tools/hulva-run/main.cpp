// build/bin/hulva-run [options] [SCRIPT|-] (hulva-run --help lists them)
// Runs Hulva's start-up in this process against the simulated host and LaserGuide component on a
// manual clock, a person's steps from the script, and prints JSON Lines.
#include "tools/hulva-run/HulvaRun.h"

#include <cstdio>

int main(int argc, char** argv) {
    return HulvaRun::Main(argc, argv, stdout);
}

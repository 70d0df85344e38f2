// The simulation the device framework stand-in loads when a program runs on its own (no framework
// installed in the process) and $TVX_QUORIX_SCENARIO names a scenario file: the framework, its
// gateways and the KST projectors behind their ports (KstScenario.h), on a clock of their own.
#include "platform/quorix/QuorixControl.h"
#include "sim/gateway/JsonValue.h"
#include "sim/kst/KstSimulation.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

tvx::ManualClock g_clock;
// Lives as long as the process, as the framework does: never destroyed, so that nothing of it runs
// after the platform's own objects have gone at exit.
Sim::Kst::KstSimulation* g_simulation = nullptr;

} // namespace

// Builds and installs the simulation once; the control it installed, or null (the reason on
// standard error).
extern "C" __attribute__((visibility("default"))) Quorix::IControl* TvxQuorixLoadScenario(const char* path);

extern "C" Quorix::IControl* TvxQuorixLoadScenario(const char* path) {
    if (!g_simulation) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "TVX_QUORIX_SCENARIO: cannot read %s\n", path);
            return nullptr;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try {
            g_simulation = new Sim::Kst::KstSimulation(Sim::Kst::ReadKstScenario(text), g_clock);
        } catch (const Sim::Gateway::JsonInputError& error) {
            std::fprintf(stderr, "TVX_QUORIX_SCENARIO: %s: %s\n", path, error.what());
            return nullptr;
        }
    }
    return g_simulation->Framework().State().control ? &g_simulation->Framework() : nullptr;
}

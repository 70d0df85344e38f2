#include "platform/quorix/QuorixControl.h"

#include "platform/win32/WinRes.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace Quorix {
namespace {

std::atomic<IControl*> g_control{nullptr};

// A program run on its own, with no framework installed in its process, may name a scenario in
// $TVX_QUORIX_SCENARIO: the simulation is then loaded from the build's lib/ folder (beside this
// library), which installs it. Nothing links the simulation.
void loadScenario() {
    const char* scenario = std::getenv("TVX_QUORIX_SCENARIO");
    if (scenario == nullptr || *scenario == '\0') {
        return;
    }
    const std::string module =
        tvx::FileBesideModule(reinterpret_cast<const void*>(&OpenControl), "libtvx_sim_quorix_scenario.so");
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "TVX_QUORIX_SCENARIO: %s\n", dlerror());
        return;
    }
    using Load = IControl* (*)(const char*);
    if (const auto load = reinterpret_cast<Load>(dlsym(handle, "TvxQuorixLoadScenario"))) {
        load(scenario);
    }
}

} // namespace

IControl* OpenControl() {
    if (IControl* control = g_control.load()) {
        return control;
    }
    static std::once_flag loaded;
    std::call_once(loaded, loadScenario);
    return g_control.load();
}

IControl* InstallControl(IControl* control) {
    return g_control.exchange(control);
}

} // namespace Quorix

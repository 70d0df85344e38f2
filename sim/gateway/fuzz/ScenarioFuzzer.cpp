// Reads fuzzed scenario files; a fault must come as JsonInputError, and what was read must be read
// back the same from its written form.
#include "sim/gateway/ScenarioFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Sim::Gateway::Scenario scenario;
    try {
        scenario = Sim::Gateway::ReadScenario(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Sim::Gateway::JsonInputError&) {
        return 0;
    }
    if (Sim::Gateway::ReadScenario(Sim::Gateway::WriteScenario(scenario)) != scenario) {
        std::abort();
    }
    return 0;
}

// Reads fuzzed scenario files; a fault must come as JsonInputError.
#include "sim/gateway/ScenarioFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        Sim::Gateway::ReadScenario(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Sim::Gateway::JsonInputError&) {
    }
    return 0;
}

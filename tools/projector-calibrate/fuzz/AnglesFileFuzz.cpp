// Angles-file text: parsed, and every line turned into a found tracking record.
#include "tools/projector-calibrate/AnglesFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto lines =
        CalibrateTool::ParseAngles(std::string(reinterpret_cast<const char*>(data), size), error);
    if (lines) {
        for (const CalibrateTool::AngleLine& line : *lines) {
            const auto record = CalibrateTool::FoundRecord(line.phi, line.theta);
            static_cast<void>(record.GetPhi() + record.GetTheta());
        }
    }
    return 0;
}

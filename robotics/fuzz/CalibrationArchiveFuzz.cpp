// Reads arbitrary bytes as a calibration archive; one that loads is evaluated (chains of at most 64
// segments, at most 256 poses) and stored again.
#include "platform/rudave/TVXSerialize.h"
#include "robotics/ManipulatorCalibration.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::byte> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::byte>(data[i]);
    }
    ManipulatorCalibration calibration;
    if (TVXSerialize::ReadFromBytes(bytes, calibration) != 1 ||
        calibration.manipulator->segments.GetSize() > 64 || calibration.poses.GetSize() > 256) {
        return 0;
    }
    calibration.EvaluatePoses();
    GenVec ranges;
    calibration.GetRangeOfMotion(ranges);
    TVXSerialize::WriteToBytes(calibration);
    return 0;
}

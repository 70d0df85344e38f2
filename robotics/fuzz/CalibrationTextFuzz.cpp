// Reads arbitrary text as a position file and as a joint-value file.
#include "robotics/ManipulatorCalibration.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Writes the input to a temporary file, as both loaders take a path, then runs them over the same
// bytes and ignores their results. The process id in the name keeps parallel runs apart.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("tvx-calibration-text-" + std::to_string(getpid()) + ".csv"))
                                        .string();
    {
        // The inner block ends the stream's life, so the bytes are in the file before a loader
        // opens it.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ManipulatorCalibration calibration;
    VectorNamedArray points;
    calibration.LoadPosValues(points, path.c_str());
    TVXObArray<JointSet> sets;
    calibration.LoadJointValues(sets, path.c_str());
    std::filesystem::remove(path);
    return 0;
}

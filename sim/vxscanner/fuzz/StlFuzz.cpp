// Binary STL files as lusko-sim reads them into scan models.
#include "sim/vxscanner/ScanModel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto model = tvx::sim::ReadBinaryStl(std::vector<unsigned char>(data, data + size), error);
    if (model != nullptr) {
        tvx::sim::BinaryStl(*model);
    }
    return 0;
}

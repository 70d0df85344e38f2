// Reads arbitrary bytes as a converted point-cloud file.
#include "pointcloud/convertedfile/ConvertedFileReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Each record overwrites the last, and parsing runs to the end of the input or the first
// CException, which counts as a normal refusal; an exception of another type escapes and stops the
// run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemFile file(std::vector<std::byte>(reinterpret_cast<const std::byte*>(data),
                                         reinterpret_cast<const std::byte*>(data) + size));
    tvx::ConvertedFileReader reader(file);
    try {
        tvxE57FileSchema schema;
        reader.ReadSchema(schema);
        tvxE57PointCloud cloud;
        while (reader.ReadRecord(cloud)) {
        }
    } catch (const CException&) {
    }
    return 0;
}

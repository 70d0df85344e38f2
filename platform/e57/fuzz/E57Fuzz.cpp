// Opens arbitrary bytes as an E57 file and reads every compressed vector in it. Each input is tried
// twice: as it is (mostly refused by a checksum) and, when it is a whole number of pages, with its
// page checksums made right, so that mutations reach the header, XML and packet parsers.
#include "platform/e57/E57Format.h"
#include "platform/e57/testing/E57TestWriter.h"
#include "platform/e57/tests/ReadEverything.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void tryOpen(const std::vector<std::byte>& bytes) {
    // A buffer capacity that varies with the input, so reads end anywhere inside packets.
    const size_t capacity = 1 + bytes.size() % 613;
    try {
        e57::ImageFile file{std::span<const std::byte>(bytes)};
        // A prototype of zero-bit fields only yields its declared record count from no data: cap it.
        (void)e57::test::readEverything(file, capacity, 1u << 20);
    } catch (const e57::E57Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::byte> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::byte>(data[i]);
    }
    tryOpen(bytes);
    if (size % 1024 == 0 && size > 0 && size <= (1u << 20)) {
        e57::testing::updateChecksums(bytes);
        tryOpen(bytes);
    }
    return 0;
}

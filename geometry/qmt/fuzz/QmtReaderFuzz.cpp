// Reads arbitrary bytes as a QMT file.
#include "geometry/model/CObject3D.h"
#include "geometry/qmt/CFormat.h"
#include "geometry/qmt/QmtError.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Geometry::Model::CObject3D object(u"fuzz");
    // Malformed bytes are expected to end in QmtError, so only that type is swallowed; any other
    // exception escapes and stops the fuzzer as a finding.
    try {
        Geometry::QMT::CFormat().ReadBytes(std::string_view(reinterpret_cast<const char*>(data), size),
                                           object);
    } catch (const Geometry::QMT::QmtError&) {
    }
    return 0;
}

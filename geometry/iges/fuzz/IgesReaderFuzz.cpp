// Reads arbitrary bytes as an IGES file.
#include "geometry/iges/CFormat.h"
#include "geometry/iges/IgesError.h"
#include "geometry/model/CObject3D.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Geometry::Model::CObject3D object(u"fuzz");
    // Only IgesError is caught, the reader's way of refusing bad input; an exception of another
    // type leaves this function uncaught, and the fuzzer reports it as a crash.
    try {
        Geometry::IGS::CFormat().ReadBytes(std::string_view(reinterpret_cast<const char*>(data), size),
                                           object);
    } catch (const Geometry::IGS::IgesError&) {
    }
    return 0;
}

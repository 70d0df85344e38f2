// Reads arbitrary bytes with each CAD reader, converts what was read into a projection and draws
// the projection as SVG.
#include "geometry/cad/CadFormatSet.h"
#include "geometry/model/CObject3D.h"
#include "projector/projection/CProjection.h"
#include "tools/projection/ProjectionSvg.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const Geometry::Cad::NamedReader& named : Geometry::Cad::CadReaders()) {
        Geometry::Model::CObject3D object(u"fuzz");
        try {
            named.reader->ReadBytes(bytes, object);
        } catch (const std::exception&) {
            // A refused file keeps what was read before the refusal.
        }
        Quorix::Device::Projector::CProjection projection;
        projection.AddObject3D(&object, nullptr, nullptr);
        std::ostringstream svg;
        ProjectionTool::WriteProjectionSvg(projection, {}, svg);
    }
    return 0;
}

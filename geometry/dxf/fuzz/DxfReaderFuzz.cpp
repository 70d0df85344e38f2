// Reads arbitrary bytes as a DXF file, then writes what was read back as DXF.
#include "geometry/dxf/CFormat.h"
#include "geometry/dxf/DxfError.h"
#include "geometry/model/CObject3D.h"
#include "geometry/model/IByteWriter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class NullFile final : public Geometry::Model::IByteWriter {
public:
    BOOL Write(const void*, DWORD) override { return TRUE; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Geometry::Model::CObject3D object(u"fuzz");
    const Geometry::DXF::CFormat format;
    try {
        format.ReadBytes(std::string_view(reinterpret_cast<const char*>(data), size), object);
    } catch (const Geometry::DXF::DxfError&) {
    }
    NullFile file;
    format.Write(file, object);
    return 0;
}

#include "iges/CFormat.h"

#include "iges/detail/IgesConversion.h"
#include "iges/detail/IgesDirectory.h"
#include "iges/detail/IgesRecords.h"

namespace Geometry::IGS {

void CFormat::ReadBytes(std::string_view bytes, Model::IObject3D& object) const {
    const detail::IgesDirectory directory(detail::splitRecords(bytes));
    detail::convertEntities(directory, object);
}

} // namespace Geometry::IGS

/*
 * Reads IGES text in two stages: the records are split and gathered into a directory, from which
 * convertEntities then fills the object.
 */
#include "geometry/iges/CFormat.h"

#include "geometry/iges/detail/IgesConversion.h"
#include "geometry/iges/detail/IgesDirectory.h"
#include "geometry/iges/detail/IgesRecords.h"

namespace Geometry::IGS {

void CFormat::ReadBytes(std::string_view bytes, Model::IObject3D& object) const {
    const detail::IgesDirectory directory(detail::splitRecords(bytes));
    detail::convertEntities(directory, object);
}

} // namespace Geometry::IGS

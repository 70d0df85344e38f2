/*
 * Runs a parser made for this one call, so no parsing state carries over between files.
 */
#include "geometry/qmt/CFormat.h"

#include "geometry/qmt/detail/QmtParser.h"

namespace Geometry::QMT {

void CFormat::ReadBytes(std::string_view bytes, Model::IObject3D& object) const {
    detail::QmtParser(bytes, object).read();
}

} // namespace Geometry::QMT

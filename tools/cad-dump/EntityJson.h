// One entity as a JSON object on one line, for cad-dump: kind, layer, group, name, colour, axis,
// angle and the kind's own fields; numbers with 17 significant digits (null when not finite).
#pragma once

#include "geometry/model/IEntity3D.h"
#include "platform/json/JsonObject.h"

namespace CadDump {

tvx::JsonObject EntityJson(const Geometry::Model::IEntity3D& entity);

} // namespace CadDump

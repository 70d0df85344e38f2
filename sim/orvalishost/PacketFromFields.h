// A packet built from its fields in the JSON form a field trace prints (platform/hostlink/FieldTrace.h):
// the record is written field by field as the types name them, then loaded by the packet's own
// class, so a record the class would not read is refused.
#pragma once

#include "platform/mfc/CObject.h"

#include <memory>
#include <string>

namespace tvx::sim {

// The packet of class `className` with the fields of `json` (an array of {"TYPE":value}); null with
// the reason when the class is unknown, the JSON has another form or the record does not load.
std::unique_ptr<CObject> PacketFromFields(const std::string& className, const std::string& json,
                                          std::string& error);

} // namespace tvx::sim

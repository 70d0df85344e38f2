// The data header of one E57 scan: sensor texts, environment, pose, acquisition times, bounds and
// limits. Optional elements absent from the file keep the header's defaults; a required element that
// is missing or of another type raises e57::E57Exception.
#pragma once

#include "platform/e57/E57Format.h"
#include "pointcloud/records/tvxE57DataHeader.h"

namespace tvx {

void ReadE57ScanHeader(const e57::StructureNode& scan, tvxE57DataHeader& header);

} // namespace tvx

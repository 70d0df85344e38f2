// Comparison results as JSON Lines: one line per result record, parents first, in member order. Each
// line names its "record" and the indices that lead to it ("camera", "station", "point", "cloud").
#pragma once

#include "photogrammetry/GCompareResults.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace KelvoDump {

// The indices that lead to a result record, as keys and raw JSON values.
using Trail = std::vector<std::pair<const char*, std::string>>;

void PrintCompare(std::ostream& out, const GImagePointCompare& result, const Trail& trail);
void PrintCompare(std::ostream& out, const GObjectPointCompare& result, const Trail& trail);
void PrintCompare(std::ostream& out, const GStationParametersCompare& result, const Trail& trail);
void PrintCompare(std::ostream& out, const GCameraParametersCompare& result, const Trail& trail);
void PrintCompare(std::ostream& out, const GPointCloudCompare& result, const Trail& trail);
void PrintCompare(std::ostream& out, const GPhotogrammetryProjectCompare& result, const Trail& trail);

} // namespace KelvoDump

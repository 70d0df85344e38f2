// One line about a stored tree: its record counts by node name, its nodes and keys, and its payload
// bytes (8 per double, 4 per int, each string's bytes).
#pragma once

#include "platform/vurav/ZArchive.h"

#include <string>

namespace KelvoDump {

std::string TreeSummary(const std::string& className, const ZArchive& root);

} // namespace KelvoDump

// One line about a stored tree: its record counts by node name, its nodes and keys, and its payload
// bytes (8 per double, 4 per int, each string's bytes).
#pragma once

#include "platform/vurav/ZArchive.h"

#include <string>

#include <cstdint>

namespace KelvoDump {

struct TreeCounts {
    std::uint64_t cameras = 0, stations = 0, imagePoints = 0, objectPoints = 0, pointClouds = 0,
                  cloudPoints = 0;
    std::uint64_t nodes = 0, keys = 0, payloadBytes = 0;
};

TreeCounts CountTree(const ZArchive& root);

std::string TreeSummary(const std::string& className, const ZArchive& root);

} // namespace KelvoDump

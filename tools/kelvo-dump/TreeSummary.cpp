/*
 * Counts the nodes, keys and payload bytes of a stored tree and writes them as one compact JSON
 * object. CountTree walks the tree once with a stack of its own, and TreeSummary turns the
 * resulting TreeCounts into text. Records are recognised by node name alone, and a GObjectPoint
 * counts as an object point or a cloud point depending on what lies above it.
 */
#include "tools/kelvo-dump/TreeSummary.h"

#include "platform/json/JsonObject.h"

#include <cstdint>
#include <vector>

namespace KelvoDump {

TreeCounts CountTree(const ZArchive& root) {
    TreeCounts counts;
    struct Visit {
        const ZArchive* node;
        bool inCloud;
    };
    std::vector<Visit> pending{{&root, false}};
    while (!pending.empty()) {
        // The entry is copied before pop_back destroys it; a reference here would dangle.
        const auto [node, inCloud] = pending.back();
        pending.pop_back();
        const std::string& name = node->getName().str();
        ++counts.nodes;
        counts.cameras += name == "GCameraParameters";
        counts.stations += name == "GStationParameters";
        counts.imagePoints += name == "GImagePoint";
        if (name == "GObjectPoint") {
            ++(inCloud ? counts.cloudPoints : counts.objectPoints);
        }
        const bool clouds = name == "ZSerializableVector<ZSerializableVector<GObjectPoint>>";
        if (clouds) {
            counts.pointClouds += node->getChildren().size();
        }
        for (const ZArchiveKey& key : node->getKeys()) {
            ++counts.keys;
            const std::string* text = key.stringValue();
            // A key that holds neither text nor an int is taken for a double; a label "p1" adds 2
            // bytes.
            counts.payloadBytes += text != nullptr             ? text->size()
                                   : key.intValue() != nullptr ? sizeof(int)
                                                               : sizeof(double);
        }
        for (const auto& child : node->getChildren()) {
            // The flag passes down, so points two levels below the outer vector still count as
            // cloud points.
            pending.push_back({child.get(), inCloud || clouds});
        }
    }
    return counts;
}

std::string TreeSummary(const std::string& className, const ZArchive& root) {
    const TreeCounts counts = CountTree(root);
    return tvx::JsonObject(tvx::JsonObject::Spacing::Compact)
        .text("class", className.c_str())
        .integer("cameras", counts.cameras)
        .integer("stations", counts.stations)
        .integer("imagePoints", counts.imagePoints)
        .integer("objectPoints", counts.objectPoints)
        .integer("pointClouds", counts.pointClouds)
        .integer("cloudPoints", counts.cloudPoints)
        .integer("nodes", counts.nodes)
        .integer("keys", counts.keys)
        .integer("payloadBytes", counts.payloadBytes)
        .close();
}

} // namespace KelvoDump

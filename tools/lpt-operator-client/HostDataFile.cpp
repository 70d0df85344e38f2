/*
 * Fills host packets from JSON files, checking the form on the way down: the outer object and its
 * list in load, then each entry, then each point. Every new object stays in a unique_ptr until it
 * is complete and is then released into its parent's list, so an early return frees the unfinished
 * one. The first bad entry stops the reading and leaves the earlier ones in the packet, so a
 * caller should use the packet only when the result is true.
 */
#include "tools/lpt-operator-client/HostDataFile.h"

#include "platform/hostlink/ProjectorPackets.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>

namespace tvx::feskar {
namespace {

using Json = nlohmann::json;

bool load(const std::string& path, const char* listKey, Json& list, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which is tested first.
    // An empty array passes and yields an empty packet.
    const Json document = Json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains(listKey) ||
        !document[listKey].is_array()) {
        error = path + ": not an object with the array \"";
        error += listKey;
        error += "\"";
        return false;
    }
    list = document[listKey];
    return true;
}

// Takes exactly three numbers, whole or fractional: [0,1] and ["0",1,2] are refused, and v keeps
// its old value then.
bool readVector(const Json& value, Vector& v) {
    if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
        !value[2].is_number()) {
        return false;
    }
    v = Vector(value[0].get<double>(), value[1].get<double>(), value[2].get<double>());
    return true;
}

// A missing name, or one that is not a string, becomes an empty name and is no error.
std::string nameOf(const Json& object) {
    return object.contains("name") && object["name"].is_string() ? object["name"].get<std::string>() : "";
}

} // namespace

bool ReadProjectionFile(const std::string& path, OVIPProjector& packet, std::string& error) {
    Json items;
    if (!load(path, "items", items, error)) {
        return false;
    }
    for (const Json& item : items) {
        if (!item.is_object() || !item.contains("points") || !item["points"].is_array()) {
            error = path + ": an item without \"points\"";
            return false;
        }
        auto points = std::make_unique<ProjectorPoints>();
        points->name = CString(nameOf(item));
        for (const Json& value : item["points"]) {
            auto point = std::make_unique<ProjectorPointAndNormal>();
            if (!readVector(value, point->position)) {
                error = path + ": a point that is not [x,y,z]";
                return false;
            }
            // From here the list holds the raw pointer, so release must come only after the
            // position was read.
            points->points.Add(point.release());
        }
        packet.items.Add(points.release());
    }
    return true;
}

bool ReadCalibrationFile(const std::string& path, OVIPProjectorCAL& packet, std::string& error) {
    Json tools;
    if (!load(path, "tools", tools, error)) {
        return false;
    }
    for (const Json& tool : tools) {
        if (!tool.is_object() || !tool.contains("points") || !tool["points"].is_array()) {
            error = path + ": a tool without \"points\"";
            return false;
        }
        auto calibration = std::make_unique<ProjectorToolCal>();
        calibration->name = CString(nameOf(tool));
        for (const Json& value : tool["points"]) {
            auto point = std::make_unique<ProjectorToolCalPoint>();
            // The key is looked up before it is indexed, because indexing a const JSON object with
            // a missing key is undefined.
            if (!value.is_object() || !value.contains("position") ||
                !readVector(value["position"], point->position)) {
                error = path + ": a point without \"position\":[x,y,z]";
                return false;
            }
            point->name = CString(nameOf(value));
            calibration->points.Add(point.release());
        }
        packet.tools.Add(calibration.release());
    }
    return true;
}

} // namespace tvx::feskar

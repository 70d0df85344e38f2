/*
 * Writes a tree of comparison results as one compact JSON object per line, a parent before its
 * children. Each overload builds its own line with Start and Emit, then calls the overload for its
 * child records with a trail made longer by With. The trail is the only thing passed down, and it
 * places a line in the tree: point 5 of station 0 of camera 2 carries camera 2, station 0 and
 * point 5.
 */
#include "tools/kelvo-dump/CompareLines.h"

#include "platform/json/JsonObject.h"
#include "platform/win32/TextConversion.h"

#include <span>

namespace KelvoDump {

namespace {

// Puts the record name first and the trail after it, outermost index first, so that lines of one
// kind begin alike. Trail values go in raw and must already be valid JSON.
tvx::JsonObject Start(const char* record, const Trail& trail) {
    tvx::JsonObject json(tvx::JsonObject::Spacing::Compact);
    json.text("record", record);
    for (const auto& [key, value] : trail) {
        json.raw(key, value);
    }
    return json;
}

// Works on a copy, so the caller can use its own trail again for the next sibling. The trail keeps
// the key as a pointer, so pass a string literal or something that outlives it.
Trail With(const Trail& trail, const char* key, std::size_t index) {
    Trail longer = trail;
    longer.emplace_back(key, std::to_string(index));
    return longer;
}

// Gives a JSON text ready for raw(). Labels are held in code page 1252 and go through UTF-16, as
// the JSON writer takes that.
std::string Label(const std::string& cp1252) {
    std::string out;
    tvx::AppendJsonText(out, tvx::Cp1252ToUtf16(cp1252));
    return out;
}

std::string Numbers(std::span<const double> values) {
    std::string out = "[";
    for (double v : values) {
        // The opening bracket alone has size 1, so a comma is written only once a number stands
        // before it. An empty span gives [].
        if (out.size() > 1) {
            out += ',';
        }
        tvx::AppendJsonExactNumber(out, v);
    }
    return out + ']';
}

void Emit(std::ostream& out, const tvx::JsonObject& json) {
    out << json.close() << '\n';
}

} // namespace

void PrintCompare(std::ostream& out, const GImagePointCompare& r, const Trail& trail) {
    // The object that Start returns lives until the end of the whole statement, so the chained
    // calls can pass it on to Emit.
    Emit(out, Start("imagePoint", trail)
                  .boolean("differentLabel", r.differentLabel)
                  .raw("label", Label(r.label))
                  .exactNumber("dx", r.dx)
                  .exactNumber("dy", r.dy)
                  .exactNumber("dvx", r.dvx)
                  .exactNumber("dvy", r.dvy));
}

void PrintCompare(std::ostream& out, const GObjectPointCompare& r, const Trail& trail) {
    Emit(out, Start("objectPoint", trail)
                  .boolean("differentLabel", r.differentLabel)
                  .raw("label", Label(r.label))
                  .exactNumber("dX", r.dX)
                  .exactNumber("dY", r.dY)
                  .exactNumber("dZ", r.dZ)
                  .exactNumber("di", r.di)
                  .exactNumber("dj", r.dj)
                  .exactNumber("dk", r.dk)
                  .signedInteger("dnRays", r.dnRays)
                  .exactNumber("doffset", r.doffset)
                  .raw("dmatrix", Numbers(r.dmatrix)));
}

void PrintCompare(std::ostream& out, const GStationParametersCompare& r, const Trail& trail) {
    Emit(out, Start("station", trail)
                  .raw("dmatrix", Numbers(r.dmatrix))
                  .boolean("differentImagePointCount", r.differentImagePointCount));
    // The loop follows the size of the result's own list, so differentImagePointCount on the line
    // above is what tells that the two stations held different numbers of points.
    for (std::size_t n = 0; n < r.imagePoints.size(); ++n) {
        PrintCompare(out, r.imagePoints[n], With(trail, "point", n));
    }
}

void PrintCompare(std::ostream& out, const GCameraParametersCompare& r, const Trail& trail) {
    Emit(out, Start("camera", trail)
                  .exactNumber("dc", r.dc)
                  .exactNumber("dxp", r.dxp)
                  .exactNumber("dyp", r.dyp)
                  .exactNumber("dK1", r.dK1)
                  .exactNumber("dK2", r.dK2)
                  .exactNumber("dK3", r.dK3)
                  .exactNumber("dP1", r.dP1)
                  .exactNumber("dP2", r.dP2)
                  .exactNumber("dB1", r.dB1)
                  .exactNumber("dB2", r.dB2)
                  .signedInteger("dImageWidth", r.dImageWidth)
                  .signedInteger("dImageHeight", r.dImageHeight)
                  .exactNumber("dPixelSize", r.dPixelSize)
                  .boolean("differentStationCount", r.differentStationCount));
    // The camera's line comes first, then each station's line followed by that station's points.
    for (std::size_t n = 0; n < r.stations.size(); ++n) {
        PrintCompare(out, r.stations[n], With(trail, "station", n));
    }
}

void PrintCompare(std::ostream& out, const GPointCloudCompare& r, const Trail& trail) {
    Emit(out, Start("pointCloud", trail).boolean("differentPointCount", r.differentPointCount));
    for (std::size_t n = 0; n < r.points.size(); ++n) {
        PrintCompare(out, r.points[n], With(trail, "point", n));
    }
}

void PrintCompare(std::ostream& out, const GPhotogrammetryProjectCompare& r, const Trail& trail) {
    Emit(out, Start("project", trail)
                  .boolean("differentCameraCount", r.differentCameraCount)
                  .boolean("differentPointCloudCount", r.differentPointCloudCount));
    for (std::size_t n = 0; n < r.cameras.size(); ++n) {
        PrintCompare(out, r.cameras[n], With(trail, "camera", n));
    }
    for (std::size_t n = 0; n < r.pointClouds.size(); ++n) {
        PrintCompare(out, r.pointClouds[n], With(trail, "cloud", n));
    }
    // The object points share the key "cloud" with the numbered clouds but have a name instead of
    // an index. The inner quotes belong to the value, as trail values are written raw.
    Trail objectPoints = trail;
    objectPoints.emplace_back("cloud", "\"objectPoints\"");
    PrintCompare(out, r.objectPoints, objectPoints);
}

} // namespace KelvoDump

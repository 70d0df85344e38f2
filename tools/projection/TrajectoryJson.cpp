/*
 * Writes a trajectory as JSON Lines in three parts, points, runs and a summary, and builds a
 * separate record for an encoded copy. Point fields are read through the PointRecord accessors,
 * and IsLit supplies the one test from which both the "lit" field and the runs derive. FrameJson
 * takes its header fields straight from the frame bytes, so a copy with points must be encoded
 * first.
 */
#include "tools/projection/TrajectoryJson.h"

#include "platform/json/JsonObject.h"
#include "platform/text/HexText.h"

#include <cstdio>
#include <string>

namespace ProjectionTool {

namespace {

using Quorix::Device::Projector::CTrajectory;
namespace PointRecord = Quorix::Device::Projector::PointRecord;

} // namespace

bool IsLit(const BYTE* record) {
    return (PointRecord::Flags(record) & PointRecord::kLitMask) != 0;
}

void PrintTrajectory(const CTrajectory& trajectory, std::ostream& out) {
    const WORD count = trajectory.GetCount();
    for (WORD i = 0; i < count; ++i) {
        const BYTE* record = trajectory.Record(i);
        out << tvx::JsonObject()
                   .text("record", "point")
                   .integer("index", i)
                   .signedInteger("phi", PointRecord::Phi(record))
                   .signedInteger("theta", PointRecord::Theta(record))
                   .integer("flags", PointRecord::Flags(record))
                   .integer("duration", PointRecord::Duration(record))
                   .boolean("lit", IsLit(record))
                   .close()
            << '\n';
    }
    WORD first = 0;
    // With points unlit, lit, lit, lit, unlit the runs are move 0 to 1, draw 1 to 3 and move 3 to
    // 4: neighbouring runs share a point. Fewer than two points give no run.
    for (WORD i = 0; i + 1 < count; ++i) {
        const bool drawn = IsLit(trajectory.Record(i)) && IsLit(trajectory.Record(i + 1));
        // The bound is tested first, so Record(i + 2) is not read past the last point.
        const bool lastOfRun =
            i + 2 >= count || drawn != (IsLit(trajectory.Record(i + 1)) && IsLit(trajectory.Record(i + 2)));
        if (lastOfRun) {
            out << tvx::JsonObject()
                       .text("record", "run")
                       .text("kind", drawn ? "draw" : "move")
                       .integer("first", first)
                       .integer("last", i + 1u)
                       .close()
                << '\n';
            first = static_cast<WORD>(i + 1);
        }
    }
    out << tvx::JsonObject()
               .text("record", "trajectory")
               .text("encoding", trajectory.IsOlderEncoding() ? "older" : "newer")
               .integer("clip", trajectory.GetClipMode())
               .integer("count", count)
               .integer("open_count", trajectory.GetOpenCount())
               .integer("length", trajectory.GetLength())
               .number("turns", trajectory.GetTurnCount())
               .close()
        << '\n';
}

std::string FrameJson(const CTrajectory* copy) {
    tvx::JsonObject json;
    json.text("record", "frame").integer("result", copy != nullptr ? 1 : 0);
    if (copy == nullptr) {
        return json.close();
    }
    const std::span<const BYTE> frame = copy->Frame();
    json.text("command", tvx::HexText(frame.first(1)).c_str()).integer("points", copy->GetCount());
    // An empty copy has not been encoded, so its record ends before the fields that come from the
    // header bytes.
    if (copy->GetCount() == 0) {
        return json.close();
    }
    // Length and time are stored high byte first: length bytes 01 2C give 300, time bytes 01 00 00
    // give 65536. Byte 6 gets no field of its own and shows only in the hex text.
    return json.integer("length", static_cast<unsigned>(frame[1] << 8 | frame[2]))
        .integer("time", static_cast<unsigned>(frame[3] << 16 | frame[4] << 8 | frame[5]))
        .text("checksum", tvx::HexText(frame.subspan(7, 1)).c_str())
        .text("hex", tvx::HexText(frame).c_str())
        .close();
}

} // namespace ProjectionTool

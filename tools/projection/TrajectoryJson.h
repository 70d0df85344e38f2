// A trajectory and its encoded frame as JSON Lines records.
#pragma once

#include "projector/trajectory/CTrajectory.h"

#include <ostream>

namespace ProjectionTool {

// A point is lit when its flags name a laser.
bool IsLit(const BYTE* record);

// {"record": "point", ...} per point, {"record": "run", "kind": "draw" | "move", "first": i,
// "last": j} per maximal run of steps of one kind (a step is drawn when both its ends are lit), then
// {"record": "trajectory", ...} with the encoding, clip mode, counts, length and turns.
void PrintTrajectory(const Quorix::Device::Projector::CTrajectory& trajectory, std::ostream& out);

// {"record": "frame", "result": 1, "command": "31", "points": n, "length": L, "time": T,
// "checksum": "7E", "hex": "..."} for an encoded copy; "points": 0 and nothing after it for an
// empty copy (which is never encoded); "result": 0 when there is no copy.
std::string FrameJson(const Quorix::Device::Projector::CTrajectory* copy);

} // namespace ProjectionTool

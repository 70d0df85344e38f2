// The robot tool's JSON: frames, forward-kinematics results and the model description.
#pragma once

#include "tools/cad-dump/JsonObject.h"

class GenVec;
class Manipulator;
class Transform;

namespace RobotTool {

// {"t":[x,y,z],"r":[rx,ry,rz],"m":[three rows of four]}
CadDump::JsonObject FrameJson(const Transform& frame);
// One joint set's result; with links, each segment's frame in the base, moment and deflection.
CadDump::JsonObject ForwardJson(const Manipulator& robot, const GenVec& joints, bool ok, bool links);
// The whole model.
CadDump::JsonObject ModelJson(const Manipulator& robot);

} // namespace RobotTool

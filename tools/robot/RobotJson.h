// The robot tool's JSON: frames, forward-kinematics results and the model description.
#pragma once

#include "platform/json/JsonObject.h"

class GenVec;
class Manipulator;
class Transform;

namespace RobotTool {

// {"t":[x,y,z],"r":[rx,ry,rz],"m":[three rows of four]}
tvx::JsonObject FrameJson(const Transform& frame);
// One joint set's result; with links, each segment's frame in the base, moment and deflection.
tvx::JsonObject ForwardJson(const Manipulator& robot, const GenVec& joints, bool ok, bool links);
// The whole model.
tvx::JsonObject ModelJson(const Manipulator& robot);

} // namespace RobotTool

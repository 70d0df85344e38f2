// An SVG drawing of the link origins in the part frame: from the side (x-z) and from above (x-y),
// one polyline per forward-kinematics run.
#pragma once

#include "platform/rudave/Vector.h"

#include <string>
#include <vector>

class Manipulator;

namespace RobotTool {

class SideViews {
public:
    void Add(const Manipulator& robot);
    // False when the file cannot be written.
    bool Write(const std::string& path) const;

private:
    std::vector<std::vector<Vector>> m_poses;
};

} // namespace RobotTool

// Reads arbitrary bytes as a robot model file; a model that loads is moved through forward
// kinematics (chains of at most 64 segments) and stored again.
#include "platform/rudave/GenVec.h"
#include "platform/rudave/TVXSerialize.h"
#include "robotics/Manipulator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::byte> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::byte>(data[i]);
    }
    Manipulator robot;
    if (TVXSerialize::ReadFromBytes(bytes, robot) != 1 || robot.segments.GetSize() > 64) {
        return 0;
    }
    GenVec joints(static_cast<std::size_t>(robot.GetNumJointValues()));
    for (std::size_t k = 0; k < joints.GetSize(); ++k) {
        joints[k] = static_cast<double>(k) * 17.0;
    }
    robot.SetJointValues(joints);
    robot.ForwardKinematics();
    TVXSerialize::WriteToBytes(robot);
    return 0;
}

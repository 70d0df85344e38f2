/*
 * Writes a hypothesis into a joint as an offset and a 1 or 0 minus flag, replacing the earlier
 * values.
 */
#include "robotics/JointHypothesis.h"

#include "robotics/JointVariable.h"

IMPLEMENT_DYNCREATE(JointHypothesis, CObject)

void ApplyJointDiscoveryHypothesis(JointVariable& joint, const JointHypothesis& hypothesis) {
    if (joint.component == kComponentNone || joint.hasEncoder == 0) {
        return;
    }
    joint.offset = hypothesis.offset;
    joint.encoderMinus = hypothesis.inverted ? 1 : 0;
}

// One guess at a joint encoder's zero offset and counting direction.
#pragma once

#include "platform/mfc/CObject.h"

class JointVariable;

class JointHypothesis : public CObject {
    DECLARE_DYNCREATE(JointHypothesis)

public:
    JointHypothesis() = default;
    JointHypothesis(const double& offsetValue, bool invertedValue)
        : offset(offsetValue), inverted(invertedValue) {}
    JointHypothesis(const JointHypothesis& other) = default;
    JointHypothesis& operator=(const JointHypothesis& other) = default;

    double offset = 0.0; // degrees
    bool inverted = false;
};

// A joint with a component and an encoder takes the hypothesis's offset and direction; any other
// joint stays as it is.
void ApplyJointDiscoveryHypothesis(JointVariable& joint, const JointHypothesis& hypothesis);

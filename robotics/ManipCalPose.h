// One calibration pose: the joints the robot stood at, the nominal point (and optionally
// orientation) of the tool in the part frame, and what the model computed for it.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/rudave/GenVec.h"
#include "platform/rudave/Transform.h"
#include "platform/rudave/Vector.h"
#include "robotics/ManipulatorDeflection.h"

#include <memory>

class ManipCalPose : public CObject {
    DECLARE_SERIAL(ManipCalPose)

public:
    ManipCalPose();
    ManipCalPose(const ManipCalPose& other);
    // Copies every member; the tool load by value into this pose's own record.
    ManipCalPose& operator=(const ManipCalPose& other);
    ~ManipCalPose() override;

    // Version 1; a version-0 record has no tool load and keeps the defaults.
    void Serialize(CArchive& ar) override;

    CString name;
    bool active = true;
    GenVec jointValues;
    Vector toolTipOffset;
    Vector nominalPosition;
    bool useOrientation = false;
    Transform nominalToolTransform;
    bool useOwnToolLoad = false;
    std::unique_ptr<ManipulatorDeflection> toolLoad; // owned, never shared
    Transform computedToolTransform;
    Vector computedPosition;
    Vector positionResidual;
    Vector orientationResidual;
    bool inOffsetTable = false;
};

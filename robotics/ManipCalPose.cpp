/*
 * Copies and archives one calibration pose. The constructor makes the tool load record, and both
 * assignment and Serialize then work on that record in place, so the pointer must stay non-null
 * for the pose's whole life.
 */
#include "robotics/ManipCalPose.h"

#include "platform/mfc/CArchive.h"

IMPLEMENT_SERIAL(ManipCalPose, CObject, 0)

namespace {

constexpr BYTE kPoseVersion = 1;

// One byte per flag, 1 or 0 when stored; on loading, a value other than 0 counts as true.
void serializeFlag(CArchive& ar, bool& flag) {
    if (ar.IsStoring()) {
        ar << BYTE{flag ? BYTE{1} : BYTE{0}};
        return;
    }
    BYTE value = 0;
    ar >> value;
    flag = value != 0;
}

} // namespace

ManipCalPose::ManipCalPose() : toolLoad(std::make_unique<ManipulatorDeflection>()) {}

// Delegates to the default constructor first, because the assignment writes through toolLoad and
// needs a record to write into.
ManipCalPose::ManipCalPose(const ManipCalPose& other) : ManipCalPose() {
    *this = other;
}

ManipCalPose::~ManipCalPose() = default;

ManipCalPose& ManipCalPose::operator=(const ManipCalPose& other) {
    if (this == &other) {
        return *this;
    }
    name = other.name;
    active = other.active;
    jointValues = other.jointValues;
    toolTipOffset = other.toolTipOffset;
    nominalPosition = other.nominalPosition;
    useOrientation = other.useOrientation;
    nominalToolTransform = other.nominalToolTransform;
    useOwnToolLoad = other.useOwnToolLoad;
    *toolLoad = *other.toolLoad;
    computedToolTransform = other.computedToolTransform;
    computedPosition = other.computedPosition;
    positionResidual = other.positionResidual;
    orientationResidual = other.orientationResidual;
    inOffsetTable = other.inOffsetTable;
    return *this;
}

// Reading and writing share one field order, so moving a line breaks existing records. The version
// comes first because it decides whether the tool load fields follow.
void ManipCalPose::Serialize(CArchive& ar) {
    BYTE version = kPoseVersion;
    if (ar.IsStoring()) {
        ar << version << name;
    } else {
        ar >> version >> name;
    }
    serializeFlag(ar, active);
    serializeFlag(ar, useOrientation);
    serializeFlag(ar, inOffsetTable);
    // Storing writes version 1, so this branch is skipped just when loading a version-0 record.
    if (version != 0) {
        serializeFlag(ar, useOwnToolLoad);
        toolLoad->Serialize(ar);
    }
    jointValues.Serialize(ar);
    toolTipOffset.Serialize(ar);
    nominalPosition.Serialize(ar);
    nominalToolTransform.Serialize(ar);
    computedToolTransform.Serialize(ar);
    computedPosition.Serialize(ar);
    positionResidual.Serialize(ar);
    orientationResidual.Serialize(ar);
}

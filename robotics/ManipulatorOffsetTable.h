// Fitted flange offsets keyed by the joint values of the poses they were fitted to.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/GenVec.h"
#include "platform/rudave/TVXObArray.h"
#include "platform/rudave/Transform.h"

class ManipulatorOffsetItem : public CObject {
    DECLARE_SERIAL(ManipulatorOffsetItem)

public:
    ManipulatorOffsetItem() = default;
    ManipulatorOffsetItem(const ManipulatorOffsetItem& other) = default;
    ManipulatorOffsetItem& operator=(const ManipulatorOffsetItem& other) = default;

    // Same length, and every joint within tolerance (+1e-9 for rounding) of the key.
    bool CheckProximity(const GenVec& joints, const double& tolerance) const;

    GenVec jointKey;
    Transform offset;
    DoubleArray residuals;
    CDWordArray poseIndices;
};

class ManipulatorOffsetTable : public CObject {
public:
    void ClearTable() { items.RemoveAll(); }
    void AddOffset(const GenVec& key, const Transform& offset, DoubleArray& residuals,
                   CDWordArray& poseIndices);
    // The first item, in insertion order, whose key matches the joints.
    bool FindOffset(const GenVec& joints, const double& tolerance, Transform& offset) const;

    TVXObArray<ManipulatorOffsetItem> items;
};

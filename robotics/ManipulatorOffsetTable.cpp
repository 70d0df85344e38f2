/*
 * Keeps fitted flange offsets in a list and finds one by comparing joint values in turn. Adding
 * does not look for an existing key, so of two matching items the earlier one is found.
 */
#include "robotics/ManipulatorOffsetTable.h"

#include <cmath>
#include <memory>

IMPLEMENT_SERIAL(ManipulatorOffsetItem, CObject, 0)

namespace {

constexpr double kRounding = 1e-9;

} // namespace

bool ManipulatorOffsetItem::CheckProximity(const GenVec& joints, const double& tolerance) const {
    if (jointKey.GetSize() != joints.GetSize()) {
        return false;
    }
    for (std::size_t i = 0; i < joints.GetSize(); ++i) {
        // Written as a negated <= so that a NaN counts as no match. The rounding term admits 0.8
        // against 0.7 at tolerance 0.1, where the computed difference is slightly above 0.1.
        if (!(std::fabs(jointKey[i] - joints[i]) <= tolerance + kRounding)) {
            return false;
        }
    }
    return true;
}

void ManipulatorOffsetTable::AddOffset(const GenVec& key, const Transform& offset, DoubleArray& residuals,
                                       CDWordArray& poseIndices) {
    auto item = std::make_unique<ManipulatorOffsetItem>();
    item->jointKey = key;
    item->offset = offset;
    item->residuals = residuals;
    item->poseIndices = poseIndices;
    items.Add(item.release());
}

bool ManipulatorOffsetTable::FindOffset(const GenVec& joints, const double& tolerance,
                                        Transform& offset) const {
    for (const ManipulatorOffsetItem* item : items) {
        if (item->CheckProximity(joints, tolerance)) {
            offset = item->offset;
            return true;
        }
    }
    return false;
}

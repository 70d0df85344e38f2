// The calibration's inputs: named positions and joint values from text files, and the moves of
// nominal positions between the named list and the poses.
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TextFileContainer.h"
#include "robotics/ManipulatorCalibration.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The items of every line of the file that is not skipped: empty lines, comments (the first "/"
// at position 0 to 3) and lines without items. False when the file cannot be read or has no lines.
bool forEachLine(const CString& path, const std::function<void(const CStringArray& items)>& take) {
    TextFileContainer text;
    if (!text.LoadFromFile(path) || text.GetNumLines() == 0) {
        return false;
    }
    for (std::size_t i = 0; i < text.GetNumLines(); ++i) {
        const std::string& line = text.GetLine(i).str();
        // find returns npos, a huge value, when there is no slash, so such lines pass. "Point/1"
        // has its slash at position 5 and is kept, while "  // x" has it at 2 and is skipped.
        if (line.empty() || line.find('/') < 4) {
            continue;
        }
        CStringArray items;
        StringHelper::GetCSVItems(text.GetLine(i), items);
        // The callback can rely on at least one item, which is why the loaders read items[0]
        // without a check.
        if (items.GetSize() > 0) {
            take(items);
        }
    }
    // True means that the file was read, even if every line was skipped; the loaders therefore
    // test their list as well.
    return true;
}

} // namespace

bool ManipulatorCalibration::LoadPosValues(VectorNamedArray& points, const CString& path) {
    const bool read = forEachLine(path, [&](const CStringArray& items) {
        // A line with a name and fewer than three coordinates still adds the name, with a default
        // Vector, so later lookups by that name succeed.
        if (items.GetSize() < 4) {
            points.Add(items[0], Vector());
            return;
        }
        Vector point;
        // All three numbers must be readable, otherwise the whole line is dropped and no
        // half-filled point enters the list.
        if (StringHelper::ReadDouble(items[1], point.x) && StringHelper::ReadDouble(items[2], point.y) &&
            StringHelper::ReadDouble(items[3], point.z)) {
            points.Add(items[0], point);
        }
    });
    // The list is not emptied first, so entries the caller already had also count towards success.
    return read && points.GetSize() > 0;
}

bool ManipulatorCalibration::LoadJointValues(TVXObArray<JointSet>& sets, const CString& path) {
    const bool read = forEachLine(path, [&](const CStringArray& items) {
        auto set = std::make_unique<JointSet>();
        set->name = items[0];
        // The first item is the name, so four items give three joints. Values beyond the capacity
        // of a JointSet are ignored.
        set->count = static_cast<int>(std::min<std::size_t>(items.GetSize() - 1, JointSet::kCapacity));
        for (int k = 0; k < set->count; ++k) {
            double value = 0.0;
            // An unreadable number leaves its slot at the set's initial value, but the slot still
            // counts, so the joints after it keep their positions.
            if (StringHelper::ReadDouble(items[static_cast<std::size_t>(k) + 1], value)) {
                set->values[static_cast<std::size_t>(k)] = value;
            }
        }
        // release gives up the unique_ptr's hold; without it the set would be deleted at the end
        // of the callback while the array still pointed to it.
        sets.Add(set.release());
    });
    return read && sets.GetSize() > 0;
}

// Joins the two files by name: a joint set becomes a pose when a position has the same name. The
// old poses are removed before anything is read, so a failed load leaves the list empty.
bool ManipulatorCalibration::LoadTVXDataFiles(const CString& jointFile, const CString& positionFile) {
    poses.RemoveAll();
    VectorNamedArray points;
    if (!LoadPosValues(points, positionFile)) {
        return false;
    }
    TVXObArray<JointSet> sets;
    if (!LoadJointValues(sets, jointFile)) {
        return false;
    }
    // LoadJointValues returned true, so there is a first set. Its joint count becomes the size of
    // every pose.
    const int n = sets[0]->count;
    for (const JointSet* set : sets) {
        const int found = points.FindIndex(set->name);
        if (found < 0) {
            continue;
        }
        auto pose = std::make_unique<ManipCalPose>();
        pose->name = set->name;
        pose->jointValues.SetSize(static_cast<std::size_t>(n));
        // A set with another count still makes a pose of n joints, but its own values are not
        // taken over.
        if (set->count == n && n > 0) {
            set->Get(pose->jointValues);
        }
        // LoadPosValues keeps the numbers of the file, so the scaling happens here: a coordinate
        // of 2.0 becomes 50.8.
        pose->nominalPosition = points.GetAt(static_cast<std::size_t>(found)).value * 25.4;
        poses.Add(pose.release());
    }
    EvaluatePoses();
    jointDataSource = "TVX Data Import";
    positionDataSource = "TVX Data Import";
    manipulator->toolLoad.centerOfGravity = Vector(0.0, 0.0, 100.0);
    manipulator->toolLoad.mass = 1.0;
    return true;
}

// Looks up each pose by name in the nominal list and removes those not found. Residuals and
// statistics are not refreshed here, so EvaluatePoses has to follow before they are used.
void ManipulatorCalibration::PushNominalsIntoPoses(CString& message) {
    int set = 0;
    int removed = 0;
    // The index advances only past poses that stay, because a deletion moves the next pose into
    // the same place. With poses A, B, C and no nominal for B, C is handled at index 1 and the
    // message reports 2 set and 1 removed.
    for (std::size_t i = 0; i < poses.GetSize();) {
        const int found = nominals.FindIndex(poses[i]->name);
        if (found < 0) {
            poses.DeleteAt(i);
            ++removed;
            continue;
        }
        poses[i]->nominalPosition = nominals.GetAt(static_cast<std::size_t>(found)).value;
        ++set;
        ++i;
    }
    message.Format("Set %d pose nominals.  Removed %d poses.", set, removed);
}

// Replaces the nominal list with the computed positions of the active poses, as the last
// EvaluatePoses left them. Names of inactive poses drop out, so a later PushNominalsIntoPoses
// removes those poses unless an active one shares the name.
void ManipulatorCalibration::PullMeasuredValuesFromPoses() {
    nominals.RemoveAll();
    for (const ManipCalPose* pose : poses) {
        if (pose->active) {
            nominals.Add(pose->name, pose->computedPosition);
        }
    }
}
